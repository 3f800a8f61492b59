// report --out FILE.zip: one archive for support: versions, the unit's versions and serial
// number, its configuration (secrets masked), event log, self-test results and SIM status, the
// library's last trace lines, the system. A part that cannot be read is listed with the reason
// in parts.txt; the archive is written all the same. Nothing secret goes in.
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <Poco/DateTime.h>
#include <Poco/Zip/Compress.h>
#include <cerrno>
#include <deque>
#include <iostream>
#include <mutex>
#include <span>
#include <sstream>

#include "Commands.h"
#include "ConfigSource.h"
#include "Help.h"
#include "Output.h"
#include "Session.h"
#include "StationJobs.h"
#include "service/UnitLink.h"
#include "service/log/LogDevice.h"
#include "unitlink/Platform.h"
#include "unitlink/Version.h"
#include "unitlink/codecs/AtomicFile.h"

namespace unitctl {

using namespace vestrano;

namespace {

constexpr std::size_t kTraceLines = 400;

// The library's trace lines while the report runs, the last kTraceLines of them.
class TraceTail {
 public:
  explicit TraceTail(bool verbose) : m_verbose(verbose) {
    unitlink::setTraceSink([this](const char* text) {
      if (m_verbose) std::cerr << text << std::flush;
      std::lock_guard lock(m_mutex);
      m_lines.emplace_back(text);
      if (m_lines.size() > kTraceLines) m_lines.pop_front();
    });
  }
  ~TraceTail() {
    if (m_verbose)
      unitlink::setTraceSink([](const char* text) { std::cerr << text << std::flush; });
    else
      unitlink::setTraceSink([](const char*) {});
  }
  std::string text() {
    std::lock_guard lock(m_mutex);
    std::string all;
    for (const auto& line : m_lines) all += line;
    return all;
  }

 private:
  bool m_verbose;
  std::mutex m_mutex;
  std::deque<std::string> m_lines;
};

struct Part {
  std::string name;
  std::string content;
  std::string problem;  // empty: read
};

// The configuration as text, with the SIM PIN left out and the APN's user and password masked.
bool configurationText(Database& db, std::string& text, std::string& problem) {
  db.genProps->set_PIN(QString());
  const QString apn = db.genProps->sim_apn();
  if (apn.contains(u',')) db.genProps->set_sim_apn(apn.section(u',', 0, 0) + QStringLiteral(",***,***"));
  QTemporaryDir folder;
  if (!folder.isValid()) {
    problem = "no temporary folder";
    return false;
  }
  const QString path = folder.filePath(QStringLiteral("configuration.txt"));
  if (!UnitLink::getInstance().exportDb(path, db)) {
    problem = db.failure.isEmpty() ? "cannot encode the configuration" : utf8(db.failure);
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    problem = utf8(file.errorString());
    return false;
  }
  text = "# The SIM PIN is left out and the APN's user and password are masked.\n" + file.readAll().toStdString();
  return true;
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::ostringstream out;
  printCsvRow(out, fields);
  return out.str();
}

int runReport(Context& ctx, const Args& args) {
  const std::optional<std::string> out = args.value("out");
  if (!out || out->empty()) return ctx.fail(ExitUsage, "--out FILE.zip is needed");
  TraceTail trace(ctx.options.verbose);
  std::vector<Part> parts;

  {
    std::ostringstream v;
    v << "unitctl " << version() << "\nlibunitlink " << UNITLINK_VERSION_MAJOR << '.' << UNITLINK_VERSION_MINOR
      << '.' << UNITLINK_VERSION_PATCH << "\nQt " << qVersion() << " (built with " << QT_VERSION_STR << ")\n"
      << "Operating system: " << utf8(QSysInfo::prettyProductName()) << ", kernel "
      << utf8(QSysInfo::kernelVersion()) << ' ' << utf8(QSysInfo::currentCpuArchitecture()) << '\n'
      << "Connection: " << (ctx.options.simulate ? "simulated unit" : "USB") << '\n';
    parts.push_back({"versions.txt", v.str(), {}});
  }

  std::ostringstream quiet;  // what the unit's readers would say goes into the parts instead
  Context inner{ctx.options, quiet, quiet, ctx.session};
  const bool connected = ctx.session.connect() == ExitOk;
  auto& link = UnitLink::getInstance();
  const std::string noUnit = "no unit could be reached";
  if (!connected) {
    for (const char* name : {"unit.txt", "configuration.txt", "eventlog.csv", "selftest.txt", "sim.txt"})
      parts.push_back({name, {}, noUnit});
  } else {
    std::ostringstream u;
    const QString serial = link.readSerialNumber();
    u << "Firmware version: " << utf8(link.getFirmware()) << "\nBootloader version: "
      << utf8(link.getBootloaderVersion()) << "\nSerial number: " << (serial.isNull() ? "(not read)" : utf8(serial))
      << '\n';
    parts.push_back({"unit.txt", u.str(), {}});

    Database db;
    Part config{"configuration.txt", {}, {}};
    if (readUnitConfiguration(inner, db) != ExitOk)
      config.problem = "cannot read the configuration from the unit";
    else
      configurationText(db, config.content, config.problem);
    parts.push_back(config);

    Part log{"eventlog.csv", {}, {}};
    QList<LogMsg> records;
    if (!eventlog::readUnitLog(CUnitLink::getInstance(), &records, eventlog::LogTrace::silent())) {
      log.problem = "cannot read the event log (or it holds no written page)";
    } else {
      log.content = csvLine({"number", "event", "date_time", "offset_min", "description"});
      int number = 0;
      for (const LogMsg& m : records)
        log.content += csvLine({std::to_string(++number), utf8(m.name()),
                                m.isDated() ? utf8(m.dateTime.toString(Qt::ISODate)) : std::string(),
                                std::to_string(m.TimeOffset), utf8(m.desc())});
    }
    parts.push_back(log);

    std::ostringstream tests;
    for (const StationJob& job : stationJobs()) {
      if (job.name == "tune1" || job.name == "tune2") continue;  // they need a dish on the reference satellite
      QString caption;
      const bool passed = job.run(link, caption);
      tests << job.name << ": " << (passed ? "passed" : "FAILED") << (caption.isEmpty() ? "" : " (")
            << utf8(caption) << (caption.isEmpty() ? "" : ")") << '\n';
    }
    parts.push_back({"selftest.txt", tests.str(), {}});

    const SimStatus sim = link.getSimStatus();
    parts.push_back({"sim.txt", "SIM status: " + utf8(UnitLink::getSimStatusString(sim)) + '\n',
                     sim == SIM_UNKNOWN ? "the modem gave no SIM status" : ""});
  }
  parts.push_back({"trace.txt", trace.text(), {}});

  std::ostringstream index;
  index << "Support bundle written by unitctl " << version() << " on "
        << utf8(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)) << "\n\n";
  for (const Part& p : parts)
    index << p.name << ": " << (p.problem.empty() ? "included" : "not read: " + p.problem) << '\n';
  parts.insert(parts.begin(), {"parts.txt", index.str(), {}});

  std::ostringstream zip;
  try {
    Poco::Zip::Compress compress(zip, true);
    const Poco::DateTime now;
    for (const Part& p : parts) {
      if (!p.problem.empty() && p.content.empty()) continue;
      std::istringstream in(p.content);
      compress.addFile(in, now, Poco::Path(p.name), Poco::Zip::ZipCommon::CM_DEFLATE);
    }
    compress.close();
  } catch (const Poco::Exception& e) {
    return ctx.fail(ExitFailed, "cannot build the archive: " + e.displayText());
  }
  const std::string bytes = zip.str();
  if (!unitlink::codecs::writeFileAtomically(*out, bytes, unitlink::codecs::NewFileAccess::OwnerOnly))
    return ctx.fail(ExitFailed, unitlink::codecs::writeFailure(*out, errno));
  for (const Part& p : parts)
    if (!p.problem.empty()) ctx.err << "unitctl: " << p.name << " not read: " << p.problem << '\n';
  ctx.err << "Support bundle saved in " << *out << " (" << parts.size() << " parts listed in parts.txt)\n";
  return ExitOk;
}

}  // namespace

std::vector<Command> reportCommands() {
  return {
      {{"report"},
       "--out FILE.zip",
       "save a support bundle: versions, configuration, log, self-tests, SIM, trace",
       "One zip archive: program, library, Qt and system versions; the unit's versions and\n"
       "serial number; its configuration as text (the SIM PIN left out, the APN's user and\n"
       "password masked); the event log (CSV); the self-test results; the SIM status; the\n"
       "library's last trace lines. parts.txt lists every part, and why one could not be\n"
       "read; the archive is written all the same. It is readable by you only.\n"
       "Example: unitctl report --out support.zip\n",
       {{"out", true}},
       0,
       0,
       runReport},
  };
}

}  // namespace unitctl
