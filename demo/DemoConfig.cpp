/*
 * Builds the demo unit's factory configuration. Site and report settings go through
 * GenericProperties into one sector, and the transponders go through Transponder into another;
 * each sector then gets its check trailer. The sky the simulated dish receives is derived from the
 * same transponders. While the transponders are built and exported, the configuration's
 * oscillators replace the class-wide ones and are put back afterwards, so each stored tuning
 * frequency and its sky carrier agree.
 */
#include "demo/DemoConfig.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <span>

#include "demo/DemoUnit.h"
#include "models/ConfigImage.h"
#include "models/GenericProperties.h"
#include "models/Transponder.h"

namespace demounit {

using namespace vestrano;

namespace {

// One configured transponder: name, transponder frequency, polarization, symbol rate, standard,
// switching (with position or user band and user-band frequency) and thresholds.
struct DemoTransponder {
  const char* name;
  int frequency;  // MHz
  POLARIZATION polarization;
  uint16_t symbolRate;
  DVB_STD standard;
  DsqType switching;
  SAT_POS position;
  uint8_t userBand;       // single cable only, 1-based
  int userBandFrequency;  // single cable only, MHz
  float minMer;           // dB
  float minLevel;         // dBuV
  // Level of this transponder's carrier in the simulated sky; it is passed only to carrierOf and
  // is not written to the sector.
  double levelDbm;        // what the dish delivers
};

constexpr auto H = POLARIZATION::HORIZONTAL;
constexpr auto V = POLARIZATION::VERTICAL;

// Entry i becomes transponder i and sky carrier i. User band and user-band frequency are filled
// only on the Unicable rows and are zero elsewhere.
constexpr std::array<DemoTransponder, kDemoTransponders> kTransponders{{
    {"NEWS", 11953, H, 27500, DVB_STD::DVB_S1, DsqType::NoDsq, SAT_POS::SAT_A, 0, 0, 6.0f, 40.0f, -41.5},
    {"SPRT", 10817, V, 22000, DVB_STD::DVB_S2, DsqType::NoDsq, SAT_POS::SAT_A, 0, 0, 6.0f, 40.0f, -43.0},
    {"MOVI", 12188, H, 27500, DVB_STD::DVB_S1, DsqType::DiSEqC_1_0, SAT_POS::SAT_A, 0, 0, 6.0f, 40.0f, -45.5},
    {"KIDS", 11494, H, 22000, DVB_STD::DVB_S2, DsqType::DiSEqC_1_0, SAT_POS::SAT_B, 0, 0, 6.5f, 40.0f, -47.0},
    {"MUSC", 12480, V, 27500, DVB_STD::DVB_S1, DsqType::DiSEqC_1_1, SAT_POS::SAT_B, 0, 0, 6.0f, 42.0f, -44.0},
    {"DOCU", 11038, V, 22000, DVB_STD::DVB_S2, DsqType::DiSEqC_1_1, SAT_POS::SAT_A, 0, 0, 6.0f, 40.0f, -46.5},
    {"SHOP", 11362, H, 22000, DVB_STD::DVB_S2, DsqType::Unicable_I, SAT_POS::SAT_A, 3, 1400, 7.0f, 44.0f,
     -51.0},
    {"RADI", 12603, V, 22000, DVB_STD::DVB_S1, DsqType::Unicable_II, SAT_POS::SAT_A, 5, 1210, 6.0f, 40.0f,
     -48.5},
}};

// The factory test station's two reference transponders.
const std::array<Transponder, 2>& factoryTestTransponders() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const std::array<Transponder, 2> list{
      Transponder(11953, POLARIZATION::HORIZONTAL, 27500, DVB_STD::DVB_S1),
      Transponder(10817, POLARIZATION::VERTICAL, 22000, DVB_STD::DVB_S2),
  };
  return list;
}

void fillSite(GenericProperties& g) {
  g.set_unique_id(QStringLiteral("VST-DEMO-0042"));
  g.set_street_number(QStringLiteral("12"));
  g.set_street_name(QStringLiteral("Harbour Road"));
  g.set_zip_code(QStringLiteral("4021"));
  g.set_city_name(QStringLiteral("Northport"));
  g.set_country_name(QStringLiteral("Demoland"));
  g.set_phone(QStringLiteral("+15550100;+15550101"));
  // The same PIN buildUnit gives the simulated SIM card.
  g.set_PIN(QString::fromLatin1(kDemoPin));
  g.set_gps_lat(QStringLiteral("53.5461"));
  g.set_gps_long(QStringLiteral("-8.1234"));
  g.set_timezone(4);  // one hour east, in 15-minute units
  g.set_sim_apn(QStringLiteral("internet"));
  g.set_remote_addr(QStringLiteral("reports.vestrano.invalid"));
  g.set_remote_port(443);
  g.set_remote_path(QStringLiteral("/units/report"));
}

// Templates in text form: "\x0A" is a line break.
void fillReports(GenericProperties& g) {
  // The doubled backslash stores the four characters backslash, x, 0, A in the text, not a newline
  // byte.
  g.set_message_power_up(QStringLiteral("%uid %city: power up %date %time\\x0AOutages: %outages"));
  g.set_trig_reports(0x0002);  // no first signal-back report after boot
  g.set_outage_thr_min(5);
  g.set_interval(60);
  g.set_mon_tbase_min(0);
  g.set_keep_alive_message(QStringLiteral("%uid %city OK %date %time\\x0A"));
  g.set_transponder_message(QStringLiteral("%tpnum %tpname %tpfreq%tppol MER %tpmer dB %tpss dBuV\\x0A"));
  g.set_mon_tp_fail_min(30);
  g.set_number_of_failures(3);
  g.set_signal_lost_message(QStringLiteral("%uid %city: NO SIGNAL since %time %date"));
  g.set_signal_back_message(QStringLiteral("%uid %city: signal back %time %date"));
  g.set_failtp_loops(3);
  g.set_failed_message_header(QStringLiteral("%uid %city: transponder failure %time\\x0A"));
  g.set_failed_transponder_message(
      QStringLiteral("%tpname %tpfreq%tppol MER %tpmer (min %tptmer) %tpss dBuV (min %tptss)\\x0A"));
  g.set_report_All(false);
  g.set_rcovtp_msg_hdr(QStringLiteral("%uid %city: transponders recovered %time\\x0A"));
  g.set_rcovtp_msg_tp(QStringLiteral("%tpname %tpfreq%tppol MER %tpmer dB\\x0A"));
  g.set_tps_id(QStringLiteral("DEMO-LIST-1"));
  // demoConfiguration reads this list back with tp_lof() and installs it while the transponders
  // are built.
  g.set_tp_lof(
      QList<quint16>{Transponder::kDefaultLof1, Transponder::kDefaultLof2, Transponder::kDefaultLofTrans});
  g.set_tp_tune_msec(800);
  g.th_cmp_param = 0;
  g.tp_freq_tune = false;
}

// The L-band (or user-band) frequency follows from the oscillators of the configuration.
Transponder makeTransponder(int index, const DemoTransponder& d) {
  Transponder tp(index);
  tp.setDiseqType(d.switching);
  tp.setNickName(QString::fromLatin1(d.name));
  tp.setRealFrequency(d.frequency);
  tp.setPolarization(d.polarization);
  tp.setSymbolRate(d.symbolRate);
  tp.setStandard(d.standard);
  tp.setVoltage(true);
  tp.setSatPos(d.position);
  // A single-cable transponder keeps its configured user band and user-band frequency (SHOP: band
  // 3 at 1400 MHz). Any other transponder gets calcInterFreq's result from the class-wide
  // oscillators, truncated to an int.
  if (tp.unicable()) {
    tp.setUB(d.userBand);
    tp.setFrequency(d.userBandFrequency);
  } else {
    tp.setFrequency(int(tp.calcInterFreq()));
  }
  tp.setMinMER(d.minMer);
  tp.setMinLevel(d.minLevel);
  return tp;
}

sim::SkyTransponder carrierOf(const Transponder& tp, double levelDbm) {
  sim::SkyTransponder carrier;
  // For a transponder from makeTransponder, this is the user-band or intermediate frequency set
  // there, not the transponder frequency.
  carrier.frequencyMHz = tp.Frequency();
  carrier.symbolRate = tp.SymbolRate();
  carrier.dvbS2 = tp.Standard() == DVB_STD::DVB_S2;
  carrier.levelDbm = levelDbm;
  return carrier;
}

}  // namespace

DemoConfiguration demoConfiguration() {
  DemoConfiguration out;
  // Both sectors start as kSectorSize bytes of 0xFF, so anything the exports leave unwritten reads
  // as 0xFF.
  out.generalSector.assign(kSectorSize, 0xFF);
  out.transponderSector.assign(kSectorSize, 0xFF);

  GenericProperties general;
  fillSite(general);
  fillReports(general);
  general.exportData(out.generalSector.data(), int(out.generalSector.size()));
  AddSectorCrc(out.generalSector);

  // The oscillators are class-wide: put back whatever the host had set.
  const std::array<uint16_t, 3> hostLofs{Transponder::LOF1(), Transponder::LOF2(), Transponder::LOF_TRANS()};
  const QList<quint16> lofs = general.tp_lof();
  // Installed before makeTransponder runs, so calcInterFreq uses this configuration's oscillators.
  Transponder::setLOfs(std::span<const uint16_t>(lofs.constData(), std::size_t(lofs.size())));
  std::vector<Transponder> list;
  // Indexes past kDemoTransponders get a bare Transponder(i), so the list always has
  // kTransponderCount entries.
  for (int i = 0; i < int(kTransponderCount); ++i)
    list.push_back(i < kDemoTransponders ? makeTransponder(i, kTransponders[std::size_t(i)])
                                         : Transponder(i));
  exportTranspondersSector(list, out.transponderSector);
  AddSectorCrc(out.transponderSector);
  // Safe to restore here: the sky below reads frequencies already stored in each Transponder.
  Transponder::setLOfs(hostLofs);

  for (int i = 0; i < kDemoTransponders; ++i)
    out.sky.push_back(carrierOf(list[std::size_t(i)], kTransponders[std::size_t(i)].levelDbm));
  // A factory test transponder is added at -42.5 dBm only when no carrier already has its
  // Frequency(), so this step adds no duplicate frequency.
  for (const Transponder& tp : factoryTestTransponders()) {
    const bool known = std::any_of(out.sky.begin(), out.sky.end(), [&](const sim::SkyTransponder& c) {
      return c.frequencyMHz == tp.Frequency();
    });
    if (!known) out.sky.push_back(carrierOf(tp, -42.5));
  }
  return out;
}

}  // namespace demounit
