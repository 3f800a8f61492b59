// Model of the general sector of the configuration image: site data, network settings, report
// texts, power-up / monitoring / no-signal / transponder-failure settings and the transponder
// list settings. Texts are kept in their text form (see StringUtils). Window thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include "models/SmsType.h"

namespace vestrano {

class TextBinding;
class Transponder;

class GenericProperties : public QObject {
  Q_OBJECT

 public:
  // Editable view of a 16-bit bit field (trig_reports): b0..b3 single bits, b54 bits 5..4.
  class Options {
   public:
    uint16_t wholeValue = 0;

    uint16_t getValue() const { return wholeValue; }
    void setValue(uint16_t value) { wholeValue = value; }

    bool b0() const { return bit(0); }
    void set_b0(bool on) { setBit(0, on); }
    bool b1() const { return bit(1); }
    void set_b1(bool on) { setBit(1, on); }
    bool b2() const { return bit(2); }
    void set_b2(bool on) { setBit(2, on); }
    bool b3() const { return bit(3); }
    void set_b3(bool on) { setBit(3, on); }
    uint8_t b54() const { return static_cast<uint8_t>((wholeValue >> 4) & 3); }
    // Only the low two bits of value count.
    void set_b54(uint8_t value) {
      wholeValue = static_cast<uint16_t>((wholeValue & ~0x30) | ((value << 4) & 0x30));
    }

    // Grid description of the five properties (category "Options").
    struct Field {
      const char* name;
      const char* description;
    };
    static std::span<const Field> fields();
    static constexpr const char* kCategory = "Options";

   private:
    bool bit(int n) const { return (wholeValue >> n) & 1; }
    void setBit(int n, bool on) {
      wholeValue = static_cast<uint16_t>(on ? (wholeValue | (1u << n)) : (wholeValue & ~(1u << n)));
    }
  };

  explicit GenericProperties(QObject* parent = nullptr);
  ~GenericProperties() override;

  // --- MAIN -------------------------------------------------------------------------------
  const QString& unique_id() const { return m_unique_id; }
  void set_unique_id(const QString& v) { m_unique_id = v; }
  const QString& street_number() const { return m_street_number; }
  void set_street_number(const QString& v) { m_street_number = v; }
  const QString& street_name() const { return m_street_name; }
  void set_street_name(const QString& v) { m_street_name = v; }
  const QString& zip_code() const { return m_zip_code; }
  void set_zip_code(const QString& v) { m_zip_code = v; }
  const QString& city_name() const { return m_city_name; }
  void set_city_name(const QString& v) { m_city_name = v; }
  const QString& country_name() const { return m_country_name; }
  void set_country_name(const QString& v) { m_country_name = v; }
  const QString& phone() const { return m_phone; }
  void set_phone(const QString& v) { m_phone = v; }
  const QString& PIN() const { return m_PIN; }
  void set_PIN(const QString& v) { m_PIN = v; }
  const QString& gps_lat() const { return m_gps_lat; }
  void set_gps_lat(const QString& v) { m_gps_lat = v; }
  const QString& gps_long() const { return m_gps_long; }
  void set_gps_long(const QString& v) { m_gps_long = v; }
  // 15-minute units, -96..+96; -128: use the GSM network's time.
  int8_t timezone() const { return m_timezone; }
  void set_timezone(int8_t v) { m_timezone = v; }

  // --- NETWORK ----------------------------------------------------------------------------
  const QString& sim_apn() const { return m_sim_apn; }
  void set_sim_apn(const QString& v) { m_sim_apn = v; }
  const QString& remote_addr() const { return m_remote_addr; }
  void set_remote_addr(const QString& v) { m_remote_addr = v; }
  uint16_t remote_port() const { return m_remote_port; }
  void set_remote_port(uint16_t v) { m_remote_port = v; }
  const QString& remote_path() const { return m_remote_path; }
  void set_remote_path(const QString& v) { m_remote_path = v; }

  // --- POWER-UP ---------------------------------------------------------------------------
  const QString& message_power_up() const { return m_message_power_up; }
  // Notifies "message_power_up" when the text differs; no ConfigChangedEvent.
  void set_message_power_up(const QString& v);
  uint16_t trig_reports() const { return m_trig_reports; }
  void set_trig_reports(uint16_t v) { m_trig_reports = v; }
  uint16_t outage_thr_min() const { return m_outage_thr_min; }
  void set_outage_thr_min(uint16_t v) { m_outage_thr_min = v; }

  // --- MONITORING -------------------------------------------------------------------------
  int32_t interval() const { return m_interval; }
  void set_interval(int32_t v) { SetPropertyField("interval", m_interval, v); }
  const QString& keep_alive_message() const { return m_keep_alive_message; }
  void set_keep_alive_message(const QString& v) { m_keep_alive_message = v; }
  const QString& transponder_message() const { return m_transponder_message; }
  void set_transponder_message(const QString& v) { m_transponder_message = v; }
  // True exactly when mon_tbase_min >= 0. Enabling starts the time base at 0, disabling sets -1.
  bool mon_tbase_enabled() const { return m_mon_tbase_min >= 0; }
  void set_mon_tbase_enabled(bool enabled);
  int16_t mon_tbase_min() const { return m_mon_tbase_min; }
  void set_mon_tbase_min(int16_t v) { SetPropertyField("mon_tbase_min", m_mon_tbase_min, v); }
  uint16_t mon_tp_fail_min() const { return m_mon_tp_fail_min; }
  void set_mon_tp_fail_min(uint16_t v) { SetPropertyField("mon_tp_fail_min", m_mon_tp_fail_min, v); }

  // --- NO-SIGNAL --------------------------------------------------------------------------
  int32_t number_of_failures() const { return m_number_of_failures; }
  void set_number_of_failures(int32_t v) { SetPropertyField("number_of_failures", m_number_of_failures, v); }
  const QString& signal_lost_message() const { return m_signal_lost_message; }
  void set_signal_lost_message(const QString& v) { m_signal_lost_message = v; }
  const QString& signal_back_message() const { return m_signal_back_message; }
  void set_signal_back_message(const QString& v) { m_signal_back_message = v; }

  // --- TP-FAILURE -------------------------------------------------------------------------
  int32_t failtp_loops() const { return m_failtp_loops; }
  void set_failtp_loops(int32_t v) { SetPropertyField("failtp_loops", m_failtp_loops, v); }
  const QString& failed_message_header() const { return m_failed_message_header; }
  void set_failed_message_header(const QString& v) { m_failed_message_header = v; }
  const QString& failed_transponder_message() const { return m_failed_transponder_message; }
  void set_failed_transponder_message(const QString& v) { m_failed_transponder_message = v; }
  bool report_All() const { return m_report_All; }
  void set_report_All(bool v) { SetPropertyField("report_All", m_report_All, v); }
  const QString& rcovtp_msg_hdr() const { return m_rcovtp_msg_hdr; }
  void set_rcovtp_msg_hdr(const QString& v) { m_rcovtp_msg_hdr = v; }
  const QString& rcovtp_msg_tp() const { return m_rcovtp_msg_tp; }
  void set_rcovtp_msg_tp(const QString& v) { m_rcovtp_msg_tp = v; }

  // --- TRANSPONDERS -----------------------------------------------------------------------
  const QString& tps_id() const { return m_tps_id; }
  void set_tps_id(const QString& v) { m_tps_id = v; }
  // LOF1, LOF2, LO switch in MHz; 0 stands for the transponder model's default.
  const QList<quint16>& tp_lof() const { return m_tp_lof; }
  void set_tp_lof(const QList<quint16>& v) { m_tp_lof = v; }
  uint16_t tp_tune_msec() const { return m_tp_tune_msec; }
  void set_tp_tune_msec(uint16_t v) { m_tp_tune_msec = v; }

  // Plain fields edited by the transponder grid: threshold measurement (0 MER, 1 SNR, 2 LKM)
  // and tuning by transponder frequency instead of L-band frequency.
  uint8_t th_cmp_param = 0;
  bool tp_freq_tune = false;

  // --- notification -----------------------------------------------------------------------
  // Raises ConfigChangedEvent, then PropertyChanged("main").
  void RaiseConfigChanged();
  void OnPropertyChanged(const QString& name) { emit PropertyChanged(name); }
  // The common notifying store: nothing when equal; else store, PropertyChanged(name),
  // RaiseConfigChanged().
  template <class T>
  void SetPropertyField(const char* name, T& field, T value) {
    if (field == value) return;
    field = value;
    OnPropertyChanged(QString::fromLatin1(name));
    RaiseConfigChanged();
  }

  // Help text of a property, "" when it has none or the name is unknown.
  static QString getPropertyDescription(const QString& name);

  // Model side of a text box binding for a text property (display form in the box, text form
  // in the model); null, with a console message, when the property is not a text property.
  std::unique_ptr<TextBinding> createTextBinding(const QString& name);

  // --- general sector (configuration image) -----------------------------------------------
  // Writes the entries in key order into a buffer preset to 0xFF. False when any entry failed
  // (unknown placeholder, value over 255 bytes, entries not ending before byte 1020); the
  // other entries are still written and nothing is written past the bound.
  bool exportData(uint8_t* buffer, int size);
  // Reads every key; missing entries give their defaults. Always true.
  bool importData(const uint8_t* buffer, int size);

  bool exportString(const QString& text, int key);
  bool exportInteger(int32_t value, int key, int width);
  bool exportBool(bool value, int key);
  bool exportUIntArray(std::span<const uint16_t> values, int key);
  static QString importString(int key, const uint8_t* buffer, int size);
  static int32_t importInteger(int key, const uint8_t* buffer, int size);
  static bool importBool(int key, const uint8_t* buffer, int size);
  static bool importUIntArray(int key, const uint8_t* buffer, int size, std::span<uint16_t> values);

  // --- report generator -------------------------------------------------------------------
  // Header text of the kind with the general placeholders filled for the given time; the
  // sample flag adds the sample outage list.
  QString generateMessage(SMS_TYPE kind, const QDateTime& time, bool sample);
  QString generateMessage(SMS_TYPE kind, const QDateTime& time) { return generateMessage(kind, time, false); }
  // Header (sample flag on) followed by one filled per-transponder text per listed transponder.
  QString generateMessageWithTpList(SMS_TYPE kind, const QDateTime& time, std::span<const Transponder> list);
  // Sample outage list: made once per object (from now), then reused.
  QString simulateOutages();
  QString simulateOutages(const QDateTime& now);

 signals:
  void PropertyChanged(const QString& name);
  void ConfigChangedEvent();

 private:
  const QString* headerTemplate(SMS_TYPE kind) const;
  const QString* transponderTemplate(SMS_TYPE kind) const;

  QString m_unique_id, m_street_number, m_street_name, m_zip_code, m_city_name, m_country_name;
  QString m_phone, m_PIN, m_gps_lat, m_gps_long;
  int8_t m_timezone = -128;
  QString m_sim_apn, m_remote_addr, m_remote_path;
  uint16_t m_remote_port = 0;
  QString m_message_power_up;
  uint16_t m_trig_reports = 0;
  uint16_t m_outage_thr_min = 0;
  int32_t m_interval = 0;
  QString m_keep_alive_message, m_transponder_message;
  int16_t m_mon_tbase_min = 0;
  uint16_t m_mon_tp_fail_min = 0;
  int32_t m_number_of_failures = 0;
  QString m_signal_lost_message, m_signal_back_message;
  int32_t m_failtp_loops = 0;
  QString m_failed_message_header, m_failed_transponder_message;
  bool m_report_All = false;
  QString m_rcovtp_msg_hdr, m_rcovtp_msg_tp;
  QString m_tps_id;
  QList<quint16> m_tp_lof{0, 0, 0};
  uint16_t m_tp_tune_msec = 0;

  QString m_simulatedOutages;     // sample outage list for previews
  uint8_t* m_exportBuffer = nullptr;  // set during exportData only
  int m_exportSize = 0;
};

}  // namespace vestrano
