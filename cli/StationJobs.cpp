/*
 * Builds the station's job list afresh on each call. It makes one job per self-test, which can be
 * run by name or by job number, then one tune job per reference transponder, named tune1, tune2
 * and so on. Each job's closure keeps its own copy of its test or transponder and fills the
 * caption while it runs.
 */
#include "StationJobs.h"

#include "service/StationChecks.h"
#include "service/UnitLink.h"

namespace unitctl {

using namespace vestrano;

std::vector<StationJob> stationJobs() {
  std::vector<StationJob> jobs;
  for (const station::SelfTest& test : station::selfTests())
    jobs.push_back({test.name, std::to_string(int(test.job)), [test](UnitLink& link, QString& caption) {
                      caption = QString::fromLatin1(test.caption);
                      return (link.*test.run)();
                    }});
  int number = 1;
  for (const Transponder& tp : station::referenceTransponders())
    jobs.push_back({"tune" + std::to_string(number++), {}, [tp](UnitLink& link, QString& caption) {
                      const station::TuneCheck check = station::runTuneCheck(link, tp);
                      caption = check.passed() ? station::tunedCaption(tp, check.signal.levelDbm)
                                               : station::tuneCaption(tp);
                      // The unit's symbol as unitctl writes it everywhere (the window keeps its text).
                      caption.replace(QStringLiteral(" dbm"), QStringLiteral(" dBm"));
                      return check.passed();
                    }});
  return jobs;
}

std::optional<StationJob> findStationJob(const std::string& name) {
  for (const StationJob& job : stationJobs())
    if (name == job.name || (!job.number.empty() && name == job.number)) return job;
  return std::nullopt;
}

std::string stationJobNames() {
  std::string names;
  // Joins the names with ", ", with nothing before the first.
  for (const StationJob& job : stationJobs()) names += (names.empty() ? "" : ", ") + job.name;
  return names;
}

}  // namespace unitctl
