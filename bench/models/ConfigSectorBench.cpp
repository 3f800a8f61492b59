// CPU per operation of the configuration image codecs: the general sector (every entry, report
// texts with placeholders, through the template codec) and the transponder sector (32 records
// with command frames).
#include <benchmark/benchmark.h>

#include <array>

#include "unitlink/Platform.h"
#include "models/ConfigImage.h"
#include "models/GenericProperties.h"
#include "models/PropertyTable.h"
#include "models/Transponder.h"

using namespace vestrano;

namespace {

using Sector = std::array<uint8_t, kSectorSize>;

// A configuration that uses most of the general sector.
void populate(GenericProperties& model) {
  // Names paired with texts; setPropertyText below sets each one by name.
  const char* texts[][2] = {
      {"unique_id", "VST-000123"},
      {"street_number", "12b"},
      {"street_name", "Rue de la Station"},
      {"zip_code", "75001"},
      {"city_name", "Paris"},
      {"country_name", "France"},
      {"phone", "+33612345678;+33698765432"},
      {"PIN", "1234"},
      {"gps_lat", "48.856613"},
      {"gps_long", "2.352222"},
      {"sim_apn", "internet,user,passwd"},
      {"remote_addr", "watch.example.net"},
      {"remote_path", "/api/v1/report"},
      {"message_power_up", "%uid power up %date %time\\x0A%outages"},
      {"keep_alive_message", "%uid %city alive %YY%MM%DD %hh:%mm\\x0A"},
      {"transponder_message", "%tpnum %tpname %5.1tpmer %tplock\\x0A"},
      {"signal_lost_message", "%uid %city: signal lost at %hh:%mm (%tz)"},
      {"signal_back_message", "%uid %city: signal back at %hh:%mm (%tz)"},
      {"failed_message_header", "%uid failed TPs %date %time:\\x0A"},
      {"failed_transponder_message", "%tpname %tpfreq%tppol mer %5.1tpmer/%tptmer\\x0A"},
      {"rcovtp_msg_hdr", "%uid recovered TPs %date %time:\\x0A"},
      {"rcovtp_msg_tp", "%tpname %tpfreq%tppol 100%% ok\\x0A"},
      {"tps_id", "HOTBIRD-13E"},
  };
  // Structured bindings over the two-element arrays: name first, value second.
  for (const auto& [name, value] : texts) setPropertyText(model, QLatin1String(name), QString::fromLatin1(value));
  model.set_timezone(4);
  model.set_remote_port(443);
  model.set_trig_reports(0x13);
  model.set_outage_thr_min(5);
  model.set_interval(1440);
  model.set_mon_tbase_min(480);
  model.set_mon_tp_fail_min(30);
  model.set_number_of_failures(3);
  model.set_failtp_loops(4);
  model.set_report_All(true);
  model.set_tp_tune_msec(1500);
  model.set_tp_lof({9750, 10600, 11700});
  model.th_cmp_param = 1;
  model.tp_freq_tune = false;
}

std::array<Transponder, kTransponderCount> transponders() {
  std::array<Transponder, kTransponderCount> list;
  // Four DiSEqC/Unicable types, cycled by index below so each appears eight times among 32
  // records.
  const DsqType types[] = {DsqType::DiSEqC_1_0, DsqType::DiSEqC_1_1, DsqType::Unicable_I, DsqType::Unicable_II};
  for (std::size_t i = 0; i < list.size(); ++i) {
    Transponder& tp = list[i];
    tp = Transponder(static_cast<int>(i));
    tp.setNickName(QStringLiteral("T%1").arg(i));
    // Frequencies differ per index (1000, 1030, …), so no two records encode the same.
    tp.setFrequency(1000 + 30 * static_cast<int>(i));
    tp.setRealFrequency(10700 + 50 * static_cast<int>(i));
    tp.setPolarization(i % 2 ? POLARIZATION::HORIZONTAL : POLARIZATION::VERTICAL);
    tp.setSymbolRate(27500);
    tp.setStandard(DVB_STD::DVB_S2);
    tp.setVoltage(true);
    tp.setDiseqType(types[i % 4]);
    // UB cycles 1 to 8.
    tp.setUB(static_cast<uint8_t>(1 + i % 8));
    tp.setMinMER(4.5f);
    tp.setMinLevel(40.0f);
  }
  return list;
}

// Called in the general-sector benchmarks so trace output from the codecs stays out of the timing.
void silenceTrace() { unitlink::setTraceSink([](const char*) {}); }

void BM_GeneralSectorEncode(benchmark::State& state) {
  silenceTrace();
  GenericProperties model;
  populate(model);
  Sector sector;
  std::size_t used = 0;
  for (auto _ : state) {
    // Erased before each export, so every iteration encodes into the same starting state.
    sector.fill(0xFF);
    if (!model.exportData(sector.data(), static_cast<int>(sector.size()))) state.SkipWithError("export failed");
    benchmark::DoNotOptimize(sector.data());
  }
  while (used < kPayloadSize && sector[used] != 0xFF) used += 2 + sector[used + 1];
  // The walk after the loop counts the export's payload. Each entry steps by 2 plus the byte after
  // its first, and the walk stops at an erased 0xFF byte or at kPayloadSize.
  state.counters["payload_bytes"] = static_cast<double>(used);
  // Throughput counts the whole sector per iteration, not just the payload.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSectorSize));
}

void BM_GeneralSectorDecode(benchmark::State& state) {
  silenceTrace();
  GenericProperties source;
  populate(source);
  Sector sector;
  sector.fill(0xFF);
  // The source sector is encoded once outside the loop; only importData is timed.
  source.exportData(sector.data(), static_cast<int>(sector.size()));
  GenericProperties model;
  for (auto _ : state) {
    // The same model is decoded into on every iteration, so each import overwrites the previous
    // one.
    model.importData(sector.data(), static_cast<int>(sector.size()));
    benchmark::DoNotOptimize(&model);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSectorSize));
}

void BM_TransponderSectorEncode(benchmark::State& state) {
  const auto list = transponders();
  Sector sector;
  for (auto _ : state) {
    sector.fill(0xFF);
    exportTranspondersSector(list, sector);
    benchmark::DoNotOptimize(sector.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSectorSize));
}

void BM_TransponderSectorDecode(benchmark::State& state) {
  const auto source = transponders();
  Sector sector;
  sector.fill(0xFF);
  // Encoded once so that only the import is timed.
  exportTranspondersSector(source, sector);
  std::array<Transponder, kTransponderCount> list;
  for (auto _ : state) {
    importTranspondersSector(list, sector);
    benchmark::DoNotOptimize(list.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSectorSize));
}

void BM_SectorTrailer(benchmark::State& state) {
  Sector sector;
  // Any fixed content serves here. The timing covers only AddSectorCrc, applied again to the same
  // sector each iteration.
  sector.fill(0x5A);
  for (auto _ : state) {
    AddSectorCrc(sector);
    benchmark::DoNotOptimize(sector.data());
  }
}

}  // namespace

// Registers each function with Google Benchmark; no BENCHMARK_MAIN appears in this file.
BENCHMARK(BM_GeneralSectorEncode);
BENCHMARK(BM_GeneralSectorDecode);
BENCHMARK(BM_TransponderSectorEncode);
BENCHMARK(BM_TransponderSectorDecode);
BENCHMARK(BM_SectorTrailer);
