// The device-access object: one per process, every public operation serialised by one recursive
// lock. Results are bool or small integers; no exception leaves the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "unitlink/Export.h"
#include "unitlink/Version.h"

namespace Poco { class Mutex; }
namespace unitlink { struct UnitDevice; class ProgressNotify; }

// Both LEDs are driven through two output lines each; UNCHANGED leaves an LED out of the mask.
enum LedState : int32_t { LED_OFF = 0, LED_GREEN = 1, LED_RED = 2, LED_UNCHANGED = 3 };

enum SimStatus : int32_t {
  SIM_UNKNOWN = 0,
  SIM_NOT_INSERTED = 1,
  SIM_READY = 2,
  SIM_NEED_PIN = 3,
  SIM_NEED_PUK = 4,
  SIM_NEED_PIN2 = 5,
  SIM_NEED_PUK2 = 6,
};

// Modem certificate store slot.
enum CertType : int32_t { CERT_PEM = 0, CACERT_PEM = 1, KEY_PEM = 2 };

enum TestJob : int32_t {
  TEST_USB_CONN = 0,
  TEST_FIRMWARES = 1,
  TEST_FLASH_WRITE_READ = 2,
  TEST_MODEM_COMM = 3,
  TEST_VOLTAGES = 4,
  TEST_TUNER_COMM = 5,
};

// One placeholder of the report-template keyword catalogue. Texts are library constants.
struct KeywordInfo {
  const char* keyword = nullptr;  // without the leading "%"
  int keyId = 0;                  // stored key code 0x00..0x7F
  const char* type = nullptr;
  const char* description = nullptr;
};

// Transponder record of the configuration image and tuning record of tune(): 18 bytes,
// little-endian, no padding.
#pragma pack(push, 1)
struct tp_t {
  unsigned char name[4];     // up to 4 characters, NUL-terminated when shorter
  uint16_t frequency;        // L-band (intermediate or user-band) frequency, MHz
  uint16_t realFrequency;    // transponder frequency, MHz
  uint16_t symbolRate;       // kS/s
  uint8_t minMer;            // 0.1 dB units
  uint8_t minLevel;          // 0.5 dBuV units
  uint8_t flags;             // bit0 high band, bit1 horizontal, bit2 LNB supply, bit3 DVB-S2,
                             // bit4 single cable, bits5..7 number of command bytes
  uint8_t cmd[5];            // DiSEqC or single-cable command frame
};
#pragma pack(pop)
static_assert(sizeof(tp_t) == 18, "tp_t must be 18 bytes");

// What the last device query reported, for tools that show it (not used by the device protocol).
struct UnitMemoryRegion {
  int type = 0;        // 1 program memory, 2 EEPROM, 3 configuration words
  unsigned start = 0;
  unsigned end = 0;    // exclusive
};
struct UnitDescription {
  bool queried = false;  // the query of the current connection succeeded
  int family = 0;
  int bytesPerPacket = 0;
  std::vector<UnitMemoryRegion> regions;
};

// What reading a text configuration made of its lines (line numbers count from 1).
struct ConfigReadReport {
  struct Line {
    int number = 0;
    const char* reason = nullptr;  // library constant, e.g. "no known keyword"
  };
  int recognised = 0;              // setting lines whose value was stored
  int ignored = 0;                 // lines with content that nothing was stored from
  std::vector<Line> ignoredLines;  // the first kMaxListed of them
  static constexpr std::size_t kMaxListed = 200;
};

// The Intel HEX import of the last loadFile, for messages: its result (0 success, 1 file error,
// 2 no usable data, 3 malformed line), the 1-based line concerned (0 when none is) and what is
// wrong ("line 12: bad checksum 0xB5 (the record needs 0xB4)"; empty on success).
struct HexImportReport {
  int result = 0;
  unsigned line = 0;
  std::string problem;
};

class UNITLINK_API CUnitLink {
 public:
  using ProgressCallback = std::function<void(int)>;
  using ModemCallback = std::function<void(bool received, const char* data, int length)>;

  static CUnitLink& getInstance();
  CUnitLink& operator=(const CUnitLink& other);

  // Host callbacks; set under the lock, so never while an operation of another thread runs.
  void setProgressCallback(ProgressCallback fn);
  void setModemCallback(ModemCallback fn);

  // Session, memory and serial number.
  bool connect(bool startModem);
  bool disconnect();
  // Which unit this process speaks to when several are plugged in: its hidraw node
  // ("/dev/hidraw3") or its USB port path ("1-2.3"); empty: whichever unit is found first, as
  // without a choice. Takes effect at the next connect (a link open to another unit is closed).
  // The choice holds the unit found there at the next connect: once it goes away there is no
  // unit, never another one in its place, until the next choice. False (the choice unchanged)
  // when `unit` cannot name one: spaces, control characters, over 255 characters.
  bool chooseUnit(const std::string& unit);
  unsigned short bootloaderVersion();
  unsigned short firmwareVersion();
  bool readBinary(unsigned address, unsigned length, std::vector<unsigned char>& out);
  bool readLog(std::vector<unsigned char>& out);
  bool readSerialNumber(std::string& out);
  bool writeSerialNumber(const std::string& sn);
  // Family, packet size and memory regions of the last query (adjacent blocks merged).
  bool describeUnit(UnitDescription& out);

  // Firmware and image programming.
  bool writeBinary(const std::vector<unsigned char>& data, unsigned address);
  bool loadFile(const std::string& path);
  HexImportReport lastHexImport();
  bool loadBinaryDB(const std::string& path);

  // Text configuration file. image: general sector (1024 bytes) followed by the transponder
  // sector (1024 bytes).
  // parseConfig: 0 when the file was read, -1 when it could not be opened or read. With a report,
  // also tells which lines were used and which were not.
  int parseConfig(const std::string& path, unsigned char* const image);
  int parseConfig(const std::string& path, unsigned char* const image, ConfigReadReport& report);
  // False when the file could not be written; errno then tells why. A file holding a SIM PIN is
  // created readable by its owner only.
  bool saveTxtFile(const std::string& path, unsigned char* const image);

  // Keyword catalogue and template codec (no lock, no device).
  void getKeysList(std::vector<KeywordInfo>& list);
  int copyStringDecode(unsigned char* out, const unsigned char* text);
  int copyStringEncode(char* out, unsigned char* bytes, unsigned int count);
  // Bounded forms: never write more than capacity bytes (terminating 0 included); -1 when the
  // result does not fit (or, for decode, on an unknown placeholder).
  int copyStringDecode(unsigned char* out, std::size_t capacity, const unsigned char* text);
  int copyStringEncode(char* out, std::size_t capacity, const unsigned char* bytes, unsigned int count);

  // Output lines and LEDs.
  bool setPIOs(const unsigned char mask[4], const unsigned char value[4]);
  bool updateLeds(LedState led1, LedState led2);

  // UART bridge and AT command engine.
  bool uartWrite(const char* data, unsigned length);
  int uartWriteRead(const char* tx, unsigned txLength, char* rx, unsigned rxCapacity);
  bool sendATCmd(std::string command, int timeout100ms);
  bool rcvATCmd(std::string& answer, int polls);
  bool modemInit1();
  bool modemInit2(bool sendSetup);
  bool resetModem();

  // SIM, SMS and certificates.
  SimStatus getSimStatus();
  bool unlockSimSetNewPin(const std::string& puk, const std::string& newPin);
  bool setNewPin(const std::string& oldPin, const std::string& newPin);
  bool getPinChecking();
  bool setPinChecking(const std::string& pin, bool enable);
  bool sendSms(const std::string& number, const std::string& text);
  bool sslStoreCertificate(const std::string& path, CertType type);

  // I2C bridge and demodulator.
  bool i2cSetReg(unsigned char address, unsigned char reg, const unsigned char* data, unsigned char length);
  bool i2cGetReg(unsigned char address, unsigned char reg, unsigned char* data, unsigned char length,
                 unsigned char extra);
  bool tune(tp_t& record);
  bool signalStatus(float* strength);
  // Replaces the built-in placeholder demodulator microcode by the chip's image (12288 bytes).
  bool loadDemodMicrocode(const std::string& path);

  // Factory self-tests.
  bool makeTest(TestJob job);

  CUnitLink(const CUnitLink&) = delete;

 private:
  UNITLINK_LOCAL CUnitLink();
  UNITLINK_LOCAL ~CUnitLink();

  UNITLINK_LOCAL bool testFirmwares();
  UNITLINK_LOCAL bool testFlashWriteRead();
  UNITLINK_LOCAL bool testModemComm();
  UNITLINK_LOCAL bool testTunerComm();
  UNITLINK_LOCAL bool testVoltages();

  unitlink::UnitDevice* device;
  unitlink::ProgressNotify* callbacks;
  int modemState;          // 0 not started, 1 powered, 2 ready
  bool ctrlZPending;       // close the next modem command with Ctrl-Z
  bool demodInitPending;   // initialise the demodulator before the next tune
  Poco::Mutex* lock;
};
