// Certificate upload: the first PEM block of a file, Base64 in chunks of 1024 characters,
// progress, the size limit and the failure paths. PEM files are made with openssl.
#include <filesystem>

#include "ModemFixture.h"
#include "PemFiles.h"

namespace {

// Progress value the tests expect from the progress callback when an upload fails.
constexpr int kFailed = -912213;

class CertificateTest : public ModemFixture {
 protected:
  void SetUp() override {
    ModemFixture::SetUp();
    // Each test starts with the modem running and its SIM notice collected, with that traffic
    // forgotten.
    connectWithModem();
  }

  // The AT^SSLMNG commands the modem received: chunk number, count and data length.
  struct Chunk {
    // Everything up to and including the comma before the chunk number, which carries the slot
    // fields.
    std::string prefix;
    int k;
    int n;
    std::size_t length;
  };
  // Parsed from the end: <prefix><k>,<n>,"<data>"
  std::vector<Chunk> chunks() const {
    std::vector<Chunk> out;
    for (const auto& line : modem->commandLog()) {
      if (line.rfind("AT^SSLMNG=1,", 0) != 0 || line.size() < 2 || line.back() != '"') continue;
      std::size_t open = line.rfind('"', line.size() - 2);
      if (open == std::string::npos || open < 2 || line[open - 1] != ',') continue;
      std::size_t nComma = line.rfind(',', open - 2);
      if (nComma == std::string::npos || nComma == 0) continue;
      std::size_t kComma = line.rfind(',', nComma - 1);
      if (kComma == std::string::npos) continue;
      out.push_back({line.substr(0, kComma + 1), std::stoi(line.substr(kComma + 1)), std::stoi(line.substr(nComma + 1)),
                     line.size() - open - 2});
    }
    return out;
  }

  PemFiles pem;
};

TEST_F(CertificateTest, EachSlotStoresTheDecodedBlock) {
  struct Slot {
    CertType type;
    std::string prefix;
    std::string name;
    int storedType;
  };
  // Each type goes into the command prefix with its own stored type number and file name; progress
  // 0, 1000, 1000 means start, chunk 1 of 1, then done.
  const std::vector<Slot> slots{
      {CERT_PEM, "AT^SSLMNG=1,0,0,\"cert.pem\",", "cert.pem", 0},
      {CACERT_PEM, "AT^SSLMNG=1,1,0,\"cacert.pem\",", "cacert.pem", 1},
      {KEY_PEM, "AT^SSLMNG=1,2,0,\"key.pem\",", "key.pem", 2},
  };
  const std::string file = pem.certificate();
  for (const Slot& slot : slots) {
    forget();
    EXPECT_TRUE(link().sslStoreCertificate(file, slot.type)) << slot.name;
    ASSERT_EQ(modem->certStore().count(slot.name), 1u) << slot.name;
    EXPECT_EQ(modem->certStore().at(slot.name).data, PemFiles::read(file));
    EXPECT_EQ(modem->certStore().at(slot.name).type, slot.storedType);
    ASSERT_FALSE(chunks().empty());
    EXPECT_EQ(chunks().back().prefix, slot.prefix);
    EXPECT_EQ(progress, (std::vector<int>{0, 1000, 1000})) << "one chunk, then done";
  }
}

TEST_F(CertificateTest, ChunkBoundaries) {
  struct Case {
    std::size_t blockBytes;
    std::vector<std::size_t> chunkLengths;
    std::vector<int> progress;
  };
  // Base64 makes 4 characters of each 3 bytes: 768 → 1024 is one chunk, 769 → 1028 is 1024 + 4,
  // 1537 → 2052 is 1024 + 1024 + 4. Progress after chunk k of n is k × 1000 / n truncated, so 333
  // and 666 for thirds.
  const std::vector<Case> cases{
      {768, {1024}, {0, 1000, 1000}},
      {769, {1024, 4}, {0, 500, 1000, 1000}},
      {1537, {1024, 1024, 4}, {0, 333, 666, 1000, 1000}},
  };
  for (const Case& c : cases) {
    forget();
    std::string file = pem.certificateOfBlockSize(c.blockBytes, "sized.pem");
    std::size_t before = chunks().size();
    EXPECT_TRUE(link().sslStoreCertificate(file, CACERT_PEM)) << c.blockBytes;
    auto sent = chunks();
    // The earlier runs' chunks remain in the modem log, so they are dropped by count.
    sent.erase(sent.begin(), sent.begin() + long(before));
    ASSERT_EQ(sent.size(), c.chunkLengths.size()) << c.blockBytes;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].k, int(i + 1));
      EXPECT_EQ(sent[i].n, int(c.chunkLengths.size()));
      EXPECT_EQ(sent[i].length, c.chunkLengths[i]);
    }
    EXPECT_EQ(progress, c.progress);
    EXPECT_EQ(modem->certStore().at("cacert.pem").data, PemFiles::read(file)) << "CRs kept as part of the lines";
  }
}

TEST_F(CertificateTest, OnlyTheFirstBlockOfAFileIsSent) {
  std::string cert = PemFiles::read(pem.certificate());
  std::string key = PemFiles::read(pem.key());
  // Text around and between the blocks is ignored; only the certificate block is stored.
  std::string file = pem.write("both.pem", "issued for the unit\n" + cert + "between\n" + key);
  EXPECT_TRUE(link().sslStoreCertificate(file, CERT_PEM));
  EXPECT_EQ(modem->certStore().at("cert.pem").data, cert);
}

TEST_F(CertificateTest, SizeLimitOfTenChunks) {
  // 7680 bytes give exactly 10240 characters, ten full chunks; 7681 give 10244, needing an
  // eleventh, which is refused before progress 0 and before any frame.
  std::string largest = pem.certificateOfBlockSize(7680, "largest.pem");  // 10240 characters
  EXPECT_TRUE(link().sslStoreCertificate(largest, KEY_PEM));
  EXPECT_EQ(chunks().size(), 10u);
  EXPECT_EQ(modem->certStore().at("key.pem").data, PemFiles::read(largest));
  std::printf("[ figures  ] 10-chunk upload: %zu frames\n", unit->reports().size());

  forget();
  std::string tooLarge = pem.certificateOfBlockSize(7681, "too-large.pem");  // 10244 characters
  EXPECT_FALSE(link().sslStoreCertificate(tooLarge, KEY_PEM));
  EXPECT_TRUE(progress.empty()) << "fails before any progress";
  EXPECT_TRUE(unit->reports().empty()) << "nothing sent";
}

TEST_F(CertificateTest, UnreadablePathEndsThroughTheFailurePath) {
  // A missing file and a directory both report only kFailed and send no frame.
  for (const std::string& path : {pem.dir() + "/missing.pem", pem.dir()}) {
    forget();
    EXPECT_FALSE(link().sslStoreCertificate(path, CERT_PEM)) << path;
    EXPECT_EQ(progress, (std::vector<int>{kFailed})) << path;
    EXPECT_TRUE(unit->reports().empty()) << path;
  }
}

TEST_F(CertificateTest, FileWithoutABlockSendsNothingAndSucceeds) {
  // An END line without a BEGIN is no block: the call succeeds, reports 0 then 1000 and sends
  // nothing.
  std::string file = pem.write("empty.pem", "no certificate here\n-----END CERTIFICATE-----\n");
  EXPECT_TRUE(link().sslStoreCertificate(file, CERT_PEM));
  EXPECT_EQ(progress, (std::vector<int>{0, 1000}));
  EXPECT_TRUE(unit->reports().empty());
}

TEST_F(CertificateTest, ChunkWithoutOkOrWithoutAnswerFails) {
  std::string file = pem.certificateOfBlockSize(769, "two.pem");
  modem->faults().answerWithoutOk = true;
  // With answerWithoutOk the modem stays silent for a stored chunk, so the first chunk gets no
  // answer and the upload stops there.
  modem->faults().noAnswer = false;
  // Without OK the modem says nothing at all for a stored chunk: no answer.
  EXPECT_FALSE(link().sslStoreCertificate(file, CERT_PEM));
  EXPECT_EQ(progress, (std::vector<int>{0, kFailed}));
  EXPECT_EQ(chunks().size(), 1u) << "stops at the first chunk";

  forget();
  modem->faults().answerWithoutOk = false;
  // An unknown type leaves out the slot fields, so the chunk number follows the first field
  // directly; progress reaches 500 before the failure.
  EXPECT_FALSE(link().sslStoreCertificate(file, static_cast<CertType>(7)));
  EXPECT_EQ(modem->commandLog().back().rfind("AT^SSLMNG=1,1,2,\"", 0), 0u) << "no slot fields";
  EXPECT_EQ(progress, (std::vector<int>{0, 500, kFailed})) << "an answer without OK";
}

TEST_F(CertificateTest, ChunkTraceLinesAreWhole) {
  std::string file = pem.certificateOfBlockSize(768, "one.pem");
  EXPECT_TRUE(link().sslStoreCertificate(file, CERT_PEM));
  ASSERT_FALSE(traces.empty());
  // The first trace line holds the full 1024 characters of the chunk: its length equals the line
  // with empty quotes plus 1024.
  EXPECT_EQ(traces.front().size(), std::string("uart wr:<AT^SSLMNG=1,0,0,\"cert.pem\",1,1,\"\">\n").size() + 1024);
}

}  // namespace
