/*
 * Builds what the window tests share. makeTestUnit creates a simulated unit, routes the library
 * and its clock to it, programs the demo configuration from fillDemoConfig into flash and preloads
 * a log ring. It also remembers the unit's clock in g_unitClock, which makeWindow hands to the
 * worker of every window made afterwards, so makeTestUnit has to run before makeWindow for a test
 * to get virtual time. flashBytes reads flash back under the unit's lock, and darkPalette supplies
 * colours for dark screenshots.
 */
#include "GuiFixture.h"

#include "SimulatedDevice.h"
#include "sim/log/LogRingBuilder.h"
#include "unitlink/Platform.h"
#include "models/Transponder.h"
#include "service/UnitLink.h"

using vestrano::Transponder;

// The list is cleared and refilled with 32 transponders built from their index 0..31. Only the
// first three get a name, frequencies, polarization, symbol rate and thresholds; the rest keep
// what the Transponder constructor gives them.
void fillDemoConfig(vestrano::GenericProperties& props, QList<Transponder>& list) {
  props.set_unique_id(QStringLiteral("VS-0042"));
  props.set_street_number(QStringLiteral("12"));
  props.set_street_name(QStringLiteral("Harbour Road"));
  props.set_zip_code(QStringLiteral("4021"));
  props.set_city_name(QStringLiteral("Lindholm"));
  props.set_country_name(QStringLiteral("Norland"));
  props.set_phone(QStringLiteral("+4712345678"));
  props.set_timezone(4);
  props.set_sim_apn(QStringLiteral("internet"));
  props.set_remote_addr(QStringLiteral("watch.example.net"));
  props.set_remote_port(443);
  props.set_keep_alive_message(QStringLiteral("Site %city OK"));
  props.set_transponder_message(QStringLiteral(" TP%tpnum %tpname %tpmer"));
  props.set_failed_message_header(QStringLiteral("Failure at %city"));
  props.set_failed_transponder_message(QStringLiteral(" TP%tpnum"));
  props.set_tps_id(QStringLiteral("LIST1"));
  props.set_tp_tune_msec(1500);
  list.clear();
  for (int i = 0; i < 32; ++i) list.append(Transponder(i));
  const struct {
    const char* name;
    int freq;
    vestrano::POLARIZATION pol;
    int sr;
  } rows[] = {{"ARD", 11836, vestrano::POLARIZATION::HORIZONTAL, 27500},
              {"ZDF", 11953, vestrano::POLARIZATION::HORIZONTAL, 27500},
              {"RTL", 12188, vestrano::POLARIZATION::HORIZONTAL, 27500}};
  for (int i = 0; i < 3; ++i) {
    Transponder& tp = list[i];
    tp.setNickName(QString::fromLatin1(rows[i].name));
    tp.setRealFrequency(rows[i].freq);
    // The stored frequency is the real one minus 10600 from 11700 upwards and minus 9750 below.
    // All three rows are at or above 11700, so ARD 11836 gives 1236 and ZDF 11953 gives 1353.
    tp.setFrequency(rows[i].freq - (rows[i].freq >= 11700 ? 10600 : 9750));
    tp.setPolarization(rows[i].pol);
    tp.setSymbolRate(uint16_t(rows[i].sr));
    tp.setMinMER(5.5f);
    tp.setMinLevel(40.5f);
  }
}

QByteArray flashBytes(sim::SimUnit& unit, uint32_t address, uint32_t length) {
  // The lock is held for the whole copy, so the worker thread cannot change the flash halfway
  // through a read.
  std::lock_guard lock(unit.mutex());
  QByteArray out(int(length), '\0');
  for (uint32_t i = 0; i < length; ++i) out[int(i)] = char(unit.flash().read(address + i));
  return out;
}

namespace {
// The clock of the last test unit: the windows made after it run their worker on it too.
std::weak_ptr<sim::VirtualClock> g_unitClock;
}  // namespace

std::shared_ptr<sim::SimUnit> makeTestUnit() {
  std::shared_ptr<sim::SimUnit> unit = createSimulatedUnit();
  // Kept as a weak_ptr so this global never keeps a finished test's unit clock alive; makeWindow's
  // lock() gives null once every owner has dropped it.
  g_unitClock = unit->sharedClock();
  useSimulatedUnit(unit);
  unitlink::setClock(unit->sharedClock());

  vestrano::GenericProperties props;
  QList<Transponder> list;
  fillDemoConfig(props, list);
  QByteArray general;
  vestrano::UnitLink::encodeProperties(props, general);
  const QByteArray tps = vestrano::UnitLink::encodeTransponders(list);
  {
    // Both writes happen under the unit's mutex: the general properties go to 0xE000 and the
    // transponder list to 0xE400.
    std::lock_guard lock(unit->mutex());
    unit->flash().program(0xE000, reinterpret_cast<const unsigned char*>(general.constData()),
                          uint32_t(general.size()));
    unit->flash().program(0xE400, reinterpret_cast<const unsigned char*>(tps.constData()),
                          uint32_t(tps.size()));
  }
  using sim::LogEvent;
  // Five events go into the ring; preload writes them into the unit, and the Log tab tests read
  // them back as rows.
  sim::LogRingBuilder ring;
  ring.add(LogEvent::newPage(3, 10));
  ring.add(LogEvent::reset(0x03));
  ring.add(LogEvent::networkTime(1, 5, 10, 10, 30));
  ring.add(LogEvent::monitoring(2, {{100, 90}, {80, 70}, {60, 50}}));
  ring.add(LogEvent::tpProblem(3, {{20, 90}, {80, 70}, {60, 50}}));
  ring.preload(*unit);
  return unit;
}

std::unique_ptr<MainFormImpl> makeWindow(std::shared_ptr<ScriptedPrompts> prompts,
                                         const QString& settingsDir) {
  MainFormOptions options;
  options.prompts = std::move(prompts);
  // The settings live under settingsDir. MemorySecrets finds nothing on read and accepts every
  // write, so no real secret store is touched.
  options.settings = std::make_unique<vestrano::MyUserSettings>(settingsDir, QStringLiteral("1.0.0"),
                                                                std::make_unique<MemorySecrets>());
  options.arrivalDelayMs = 10;
  options.workerClock = g_unitClock.lock();
  return std::make_unique<MainFormImpl>(std::move(options));
}

QPalette darkPalette() {
  QPalette p;
  const QColor window(45, 47, 51), base(30, 31, 34), text(225, 225, 225), disabled(130, 130, 130);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Light, QColor(70, 72, 76));
  p.setColor(QPalette::Midlight, QColor(60, 62, 66));
  p.setColor(QPalette::Mid, QColor(80, 82, 86));
  p.setColor(QPalette::Dark, QColor(20, 20, 22));
  p.setColor(QPalette::PlaceholderText, disabled);
  p.setColor(QPalette::Link, QColor(110, 170, 255));  // as dark desktop themes have it
  p.setColor(QPalette::LinkVisited, QColor(180, 140, 255));
  // The disabled colour is set only for these three text roles; every other role keeps its active
  // colour when disabled.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}
