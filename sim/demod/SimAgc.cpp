#include "sim/demod/SimAgc.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sim {

namespace {

// The chip's stage calibration (hundredths of a dB per step), as its band plan adjusts it.
struct StageCalibration {
  std::array<int, 10> stageA{232, 268, 266, 289, 295, 290, 291, 298, 304, 304};
  std::array<int, 12> stageB{276, 278, 283, 272, 294, 296, 292, 292, 299, 305, 292, 300};
  std::array<int, 12> stageC{296, 297, 295, 298, 302, 293, 292, 286, 294, 278, 298, 267};
  int detectorOffset = 1000;
};

StageCalibration calibrationFor(double tunerMHz) {
  StageCalibration cal;
  if (tunerMHz >= 1750) {
    cal.detectorOffset = 800;
    cal.stageA[0] = 200, cal.stageA[1] = 245, cal.stageA[2] = 255;
    cal.stageB[0] = 240, cal.stageB[1] = 260;
  } else if (tunerMHz >= 1350) {
    cal.detectorOffset = 900;
    cal.stageB[11] = 285;
  } else {
    cal.stageA[0] = 270, cal.stageA[1] = 290, cal.stageA[2] = 280, cal.stageA[9] = 320;
    cal.stageB[0] = 310, cal.stageB[1] = 293;
  }
  return cal;
}

// Switches on steps of one stage while they fit into the gain still wanted.
template <std::size_t N>
unsigned fillStage(const std::array<int, N>& steps, int& wanted, int& gain) {
  unsigned count = 0;
  while (count < N && steps[count] <= wanted) {
    wanted -= steps[count];
    gain += steps[count];
    ++count;
  }
  return count;
}

}  // namespace

// The AGC keeps the detector near the middle of its range (about -20 dB) and puts the rest of
// the gain into the stages, the last one first.
AgcRegisters agcFor(double levelDbm, double tunerMHz) {
  const StageCalibration cal = calibrationFor(tunerMHz);
  const int target = static_cast<int>(std::lround(levelDbm * 100));
  constexpr int kDetectorMid = -2000;

  int wanted = std::max(0, kDetectorMid + cal.detectorOffset - target);
  int gain = 0;
  unsigned d = fillStage(cal.stageC, wanted, gain);
  unsigned a = fillStage(cal.stageB, wanted, gain);
  unsigned b = fillStage(cal.stageA, wanted, gain) + 1;
  unsigned coarse = std::min(3, wanted / 290);
  unsigned fine = std::min(15, (wanted - int(coarse) * 290) / 46);
  gain += int(coarse) * 290 + int(fine) * 46;

  int detector = target - cal.detectorOffset + gain;  // 2000 * log10(n) - 4999
  double n = std::pow(10.0, (detector + 4999) / 2000.0);

  AgcRegisters r;
  r.reg5A = static_cast<uint8_t>(a);
  r.reg5F = static_cast<uint8_t>(b);
  r.reg3F = 0;
  r.reg77 = static_cast<uint8_t>(d << 4);
  r.reg76 = static_cast<uint8_t>(fine << 2 | coarse);
  r.reg96 = static_cast<uint8_t>(std::clamp(std::lround(n), 1L, 255L));
  return r;
}

}  // namespace sim
