#include "unitlink/codecs/ConfigKeyTable.h"

namespace unitlink::codecs {

// RESERVED has no header row: its section line is written, its value never.
const std::array<ConfigKey, kConfigKeyCount> ConfigKeyTable = {{
    {"MAIN", nullptr, Kind::Header, 0, 0, 0, 0,
     "; describes the main parameters of the Vestrano "},  // 0
    {"MAIN", "uid", Kind::Text, 0, 0, 10, 0x01,
     "; %uid  , this is the unique id for this product"},  // 1
    {"MAIN", "snum", Kind::Text, 0, 0, 6, 0x02,
     "; %snum , this is the street number"},  // 2
    {"MAIN", "sname", Kind::Text, 0, 0, 24, 0x03,
     "; %sname, this is the street name"},  // 3
    {"MAIN", "zip", Kind::Text, 0, 0, 10, 0x04,
     "; %zip , this is the zip code"},  // 4
    {"MAIN", "city", Kind::Text, 0, 0, 24, 0x05,
     "; %city, this is the city name"},  // 5
    {"MAIN", "country", Kind::Text, 0, 0, 24, 0x06,
     "; %country, this is the country name"},  // 6
    {"MAIN", "phone", Kind::Text, 0, 0, 24, 0x07,
     "; %phone , this is the phone where to send"},  // 7
    {"MAIN", "sim_pin", Kind::Text, 0, 0, 24, 0x08,
     "; the PIN code of plugged SIM card (if required)"},  // 8
    {"MAIN", "gps_lat", Kind::Text, 0, 0, 14, 0x09,
     "; %gps_lat, this is the latitude of position"},  // 9
    {"MAIN", "gps_long", Kind::Text, 0, 0, 14, 0x0A,
     "; %gps_long, this is the longitude of position"},  // 10
    {"MAIN", "timezone", Kind::Number, 1, 1, 0, 0x0B,
     "; the TimeZone to be used at SW location, valid range <-96,+96>, otherwise use default from GSM network"},  // 11
    {"NET", nullptr, Kind::Header, 0, 0, 0, 0,
     "; network"},  // 12
    {"NET", "sim_apn", Kind::Text, 0, 0, 127, 0x61,
     "; access point name (APN) for network services"},  // 13
    {"NET", "remote_addr", Kind::Text, 0, 0, 127, 0x62,
     "; remote address"},  // 14
    {"NET", "remote_port", Kind::Number, 1, 2, 0, 0x63,
     "; remote port"},  // 15
    {"NET", "remote_path", Kind::Text, 0, 0, 127, 0x64,
     "; remote path"},  // 16
    {"POWERUP", nullptr, Kind::Header, 0, 0, 0, 0,
     "; when device is powered up, you can eventually assign a message"},  // 17
    {"POWERUP", "msg_pwrup", Kind::Text, 0, 0, 100, 0x11,
     "; message to be sent on power up of device"},  // 18
    {"POWERUP", "trig_reports", Kind::Number, 1, 2, 0, 0x12,
     "; the flags which reports to (not)generate e.g. after power-up"},  // 19
    {"POWERUP", "outage_thr_min", Kind::Number, 1, 2, 0, 0x13,
     "; the threshold value of outage(s) duration below which not to generate the power-up reports"},  // 20
    {"MONITORING", nullptr, Kind::Header, 0, 0, 0, 0,
     "; when interval is set, keep alive signal is sent"},  // 21
    {"MONITORING", "mon_int_min", Kind::Number, 1, 2, 0, 0x21,
     "; if 0, no monitoring, otherwise 1-1440 is the time interval in minutes to send monitoring data"},  // 22
    {"MONITORING", "mon_msg_ok", Kind::Text, 0, 0, 100, 0x22,
     "; this is the keep alive message sent on every cycling"},  // 23
    {"MONITORING", "mon_msg_tp", Kind::Text, 0, 0, 40, 0x23,
     "; if defined, this is message for every TP, you can use %tpnum, %tpname, %tpif, %tpfreq, %tppol"},  // 24
    {"MONITORING", "mon_tbase_min", Kind::Number, 1, 2, 0, 0x24,
     "; the time base 0-1439 in minutes since 00:00AM for monitoring message, otherwise interval periods from power-up"},  // 25
    {"MONITORING", "mon_tp_fail_min", Kind::Number, 1, 2, 0, 0x25,
     "; if not 0 the delay for additional monitoring event after last TP fail report"},  // 26
    {"NOSIGNAL", nullptr, Kind::Header, 0, 0, 0, 0,
     "; when all transponders do not tune or are all back to tuned state"},  // 27
    {"NOSIGNAL", "no_sgn_loops", Kind::Number, 1, 1, 0, 0x31,
     "; number of failures, before considering the signal is gone or back"},  // 28
    {"NOSIGNAL", "no_sgn_msg", Kind::Text, 0, 0, 100, 0x32,
     "; message to be sent when no lock is possible"},  // 29
    {"NOSIGNAL", "sgn_back_msg", Kind::Text, 0, 0, 100, 0x33,
     "; message to be sent when no lock is possible"},  // 30
    {"FAILURE", nullptr, Kind::Header, 0, 0, 0, 0,
     "; notification when only few transponders are below level or do not lock"},  // 31
    {"FAILURE", "failtp_loops", Kind::Number, 1, 1, 0, 0x41,
     "; number of failure to lock, before notifying the signal is gone"},  // 32
    {"FAILURE", "failtp_msg_hdr", Kind::Text, 0, 0, 100, 0x42,
     "; message header to be sent to notify TP is not working"},  // 33
    {"FAILURE", "failtp_msg_tp", Kind::Text, 0, 0, 100, 0x43,
     "; message for each defective TP"},  // 34
    {"FAILURE", "failtp_report_all", Kind::YesNo, 1, 1, 0, 0x44,
     "; informs whether all TP should be reported, or only the problematic ones"},  // 35
    {"FAILURE", "rcovtp_msg_hdr", Kind::Text, 0, 0, 100, 0x45,
     "; message header to be sent to notify recovered TP"},  // 36
    {"FAILURE", "rcovtp_msg_tp", Kind::Text, 0, 0, 100, 0x46,
     "; message for each recovered TP"},  // 37
    {"RESERVED", "reserved", Kind::Text, 0, 0, 227, 0xF1,
     "; reserved data "},  // 38
    {"TRANSPONDERS", nullptr, Kind::Header, 0, 0, 0, 0,
     "; describes the list of transponders"},  // 39
    {"TRANSPONDERS", "tp_tune_msec", Kind::Number, 1, 2, 0, 0x51,
     "; tuning time per transponder "},  // 40
    {"TRANSPONDERS", "tp_lo", Kind::Number, 3, 2, 0, 0x52,
     "; fictive LO for IF "},  // 41
    {"TRANSPONDERS", "tp_num", Kind::Number, 1, 2, 0, 0x53,
     "; number of transponders to test in the list"},  // 42
    {"TRANSPONDERS", "tps_id", Kind::Text, 0, 0, 16, 0x54,
     "; the ID of the TP list"},  // 43
    {"TRANSPONDERS", "th_cmp_param", Kind::Number, 1, 1, 0, 0x55,
     "; the threshold param to compare ie: 0-mer/1-snr/2-lkm measurement"},  // 44
    {"TRANSPONDERS", "tp_freq_tune", Kind::YesNo, 1, 1, 0, 0x56,
     "; yes: use RF (TP_Freq), otherwise IF (default) to tune"},  // 45
    {"TRANSPONDERS", "TP", Kind::Transponder, 14, 0, 0, 0x100,
     "; TP name, IF, frequency, polarity, symbolrate, S1-S2,voltage, minimum MER, minimum level, dsq1,ds2,dsq3,dsq4,dsq5 "},  // 46
}};

}  // namespace unitlink::codecs
