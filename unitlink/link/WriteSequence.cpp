/*
 * Writes the image's write list to the unit in a fixed order. Program-memory pages are erased when
 * the extended query gave an erase page size, then each enabled block is programmed, read back
 * into its matching template block and compared. A firmware image is then signed, and for family 1
 * its signature page is checked. Each phase reports progress inside its own per-mille window on
 * the link. Failures are left in the device's lastResult; run sets LinkOk itself only after
 * signing passes.
 */
#include "unitlink/link/WriteSequence.h"

#include <algorithm>

namespace unitlink {
namespace {

// Progress windows (per mille) of the sequence.
constexpr int kPhaseScale = 300;  // erase 0..300, program 300..600, verify 600..900
constexpr int kProgramOffset = 300;
constexpr int kVerifyOffset = 600;
// The per-mille windows are: sign 900..930, read back 930..990, finish 990..1000.
constexpr int kSignScale = 30, kSignOffset = 900;
constexpr int kReadBackScale = 60, kReadBackOffset = 930;
constexpr int kFinishScale = 10, kFinishOffset = 990;

// Write lists whose first block starts here, or at the signature page, are signed.
constexpr uint32_t kFirmwareStart = 0x1000;
constexpr uint32_t kFamily1ConfigRegion = 0x300000;
// These addresses in family 1's configuration region are skipped by the compare.
constexpr uint32_t kFamily1UncheckedConfig[] = {0x300004, 0x300007};
// A verify mismatch and a failed signature check are both reported as LinkFailed.
constexpr int kVerifyMismatch = LinkFailed;
// Largest signature page that is read back (the largest region a unit can report).
constexpr uint64_t kMaxReadBackBytes = 0x40000;

struct Widths {
  int bytesPerWord;
  int bytesPerAddress;
};

class WriteSequence {
 public:
  // m_step splits the 300 per-mille phase evenly over the blocks. For example, 3 blocks get 100
  // each; an empty list gives 0.
  explicit WriteSequence(UnitDevice& device)
      : m_device(device),
        m_link(device.link),
        m_info(device.info),
        m_blocks(device.imageMemory.writeList),
        m_step(m_blocks.empty() ? 0 : kPhaseScale / int(m_blocks.size())) {}

  void run() {
    m_link.setProgressWindow(kPhaseScale, 0);
    m_link.reportProgress(0);
    // With a zero erase page size the erase is skipped.
    if (pageSize() != 0) erase();
    // A programming failure ends the sequence with lastResult set and no finishing progress.
    if (!program()) return;
    bool readError = false;
    if (!verify(readError)) return;
    // A read error is reported as a mismatch even when the compared bytes agree, and signing is
    // then skipped.
    if (readError) {
      m_device.lastResult = kVerifyMismatch;
    } else if (signIfFirmware()) {
      m_device.lastResult = LinkOk;
    }
    // Finish reports 1000 directly; reportProgress drops repeated values.
    m_link.setProgressWindow(kFinishScale, kFinishOffset);
    m_link.reportProgress(1000);
  }

 private:
  uint32_t pageSize() const { return m_device.extendedInfo.erasePageSize(); }

  // Which blocks take part, and with which widths.
  bool enabled(uint8_t type, Widths& widths) const {
    // For an unknown type, widths stays as the caller initialised it and the block is skipped.
    switch (type) {
      case MemProgram:
        widths = {m_info.bytesPerWordFlash, m_info.bytesPerAddressFlash};
        return m_device.writeProgramMemory;
      case MemEeprom:
        widths = {m_info.bytesPerWordEeprom, m_info.bytesPerAddressEeprom};
        return m_device.writeEeprom;
      case MemConfig:
        widths = {m_info.bytesPerWordConfig, m_info.bytesPerAddressConfig};
        return m_device.writeConfig;
      default:
        return false;
    }
  }

  // Request: [1]=0x04 [2]=first erase page [3]=number of pages. The unit answers the query that
  // follows once the pages are erased.
  void erase() {
    // Only the status of the last block's query is kept; a failed send stops the erase at once.
    LinkStatus last = LinkOk;
    int total = 0;
    for (const MemoryBlock& block : m_blocks) {
      if (block.type != MemProgram || !m_device.writeProgramMemory) continue;
      // For example, a block 0x1000..0x2000 with page size 0x400 gives first page 4 and 8 - 4 = 4
      // pages.
      uint32_t first = block.start / pageSize(), end = block.end / pageSize();
      Request request = makeRequest(CmdErase);
      request[2] = static_cast<unsigned char>(first);
      request[3] = static_cast<unsigned char>(end - first);
      if (LinkStatus sent = m_link.sendPacket(request); sent != LinkOk) {
        m_device.lastResult = sent;
        return;
      }
      Reply done{};
      // The unit answers this query once the pages are erased, so the next request waits until
      // then.
      last = m_link.queryExchange(done);
      total += m_step;
      m_link.reportProgress(total);
    }
    m_device.lastResult = last;
  }

  bool program() {
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
      const MemoryBlock& block = m_blocks[i];
      Widths widths{};
      if (!enabled(block.type, widths)) continue;
      // Block i gets the window 300 + i * m_step, so skipped blocks leave gaps in the progress.
      m_link.setProgressWindow(m_step, kProgramOffset + int(i) * m_step);
      LinkStatus status =
          m_link.programMemory(block.start, m_info.bytesPerPacket, widths.bytesPerAddress, widths.bytesPerWord,
                               m_info.family, block.end, block.data.data(), block.data.size());
      if (status != LinkOk) {
        m_device.lastResult = status;
        return false;
      }
    }
    return true;
  }

  // A block is matched by start and type, so only write blocks that start where a queried region
  // block starts are verified.
  MemoryBlock* templateBlock(const MemoryBlock& block) {
    for (auto& candidate : m_device.templateMemory.regions)
      if (candidate.start == block.start && candidate.type == block.type) return &candidate;
    return nullptr;
  }

  bool skipsCompare(const MemoryBlock& block, uint32_t address, int byte) const {
    // With 4-byte words at 2 bytes per address, byte 1 of an odd address is a word's fourth byte,
    // the same one that isBlank ignores.
    if (m_info.family == 2 && address % 2 == 1 && byte == 1) return true;
    if (m_info.family == 1 && block.type == MemConfig && block.start == kFamily1ConfigRegion)
      return std::find(std::begin(kFamily1UncheckedConfig), std::end(kFamily1UncheckedConfig), address) !=
             std::end(kFamily1UncheckedConfig);
    return false;
  }

  // Reads every enabled block back into its template block and compares. False on a mismatch.
  bool verify(bool& readError) {
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
      const MemoryBlock& written = m_blocks[i];
      Widths widths{};
      if (!enabled(written.type, widths)) continue;
      MemoryBlock* readBack = templateBlock(written);
      if (!readBack) continue;  // nothing to compare against
      m_link.setProgressWindow(m_step, kVerifyOffset + int(i) * m_step);
      LinkStatus status = m_link.readMemory(readBack->start, m_info.bytesPerPacket, widths.bytesPerAddress,
                                            readBack->end, readBack->data.data(), readBack->data.size());
      if (status != LinkOk) {
        // A read failure is recorded, but the compare still runs on what was read, and later
        // blocks are still checked.
        readError = true;
        m_device.lastResult = status;
      }
      if (!sameContent(written, *readBack, widths.bytesPerAddress)) {
        m_device.lastResult = kVerifyMismatch;
        return false;
      }
    }
    return true;
  }

  bool sameContent(const MemoryBlock& written, const MemoryBlock& readBack, int bytesPerAddress) const {
    // Only bytes present in both buffers are compared; reaching that limit counts as a match.
    const std::size_t limit = std::min(written.data.size(), readBack.data.size());
    for (uint32_t address = readBack.start; address < readBack.end; ++address)
      for (int b = 0; b < bytesPerAddress; ++b) {
        // For example, with 2 bytes per address, address start + 3 and byte 1 give index 7.
        std::size_t at = std::size_t(address - readBack.start) * std::size_t(bytesPerAddress) + std::size_t(b);
        if (at >= limit) return true;
        if (skipsCompare(readBack, address, b)) continue;
        if (written.data[at] != readBack.data[at]) return false;
      }
    return true;
  }

  // A firmware image (or one that holds the signature page) is signed so the bootloader starts
  // it; family 1 reads the signature page back. False when the check failed.
  bool signIfFirmware() {
    const ExtendedInfo& extended = m_device.extendedInfo;
    // Without extended info, an erase page size or any block, nothing is signed and the sequence
    // counts as passed.
    if (!extended.extended || pageSize() == 0 || m_blocks.empty()) return true;
    const uint32_t signature = extended.signatureAddress();
    // For example, signature 0x1C05 with page size 0x400 gives page 0x1C00.
    const uint32_t signaturePage = signature - signature % pageSize();
    const uint32_t first = m_blocks.front().start;
    if (first != kFirmwareStart && first != signaturePage) return true;

    m_link.setProgressWindow(kSignScale, kSignOffset);
    LinkStatus signed_ = m_link.sendPacket(makeRequest(CmdSign));
    // Only a failed or timed-out send skips waiting for the unit's answer to the query.
    if (signed_ != LinkFailed && signed_ != LinkTimeout) {
      Reply done{};
      m_link.queryExchange(done);
    }
    if (m_info.family != 1) return true;

    m_link.setProgressWindow(kReadBackScale, kReadBackOffset);
    const uint64_t pageBytes = uint64_t(pageSize()) * uint64_t(m_info.bytesPerAddressFlash);
    // This bounds the page buffer and keeps signaturePage + pageSize, the read's end address,
    // inside 32 bits.
    if (pageBytes > kMaxReadBackBytes || uint64_t(signaturePage) + pageSize() > 0xFFFFFFFFull) {
      m_device.lastResult = kVerifyMismatch;
      return false;
    }
    std::vector<unsigned char> page(pageBytes, 0xFF);
    if (m_link.readMemory(signaturePage, m_info.bytesPerPacket, m_info.bytesPerAddressFlash,
                          signaturePage + pageSize(), page.data(), page.size()) != LinkOk) {
      m_device.lastResult = kVerifyMismatch;
      return false;
    }
    if (page != expectedSignaturePage(signaturePage, pageBytes)) {
      // Erasing again leaves no signed image behind a failed check.
      erase();  // the unit must not start a bad image
      m_device.lastResult = kVerifyMismatch;
      return false;
    }
    return true;
  }

  // 0xFF, overlaid with the first block's bytes in the page, then the signature value.
  std::vector<unsigned char> expectedSignaturePage(uint32_t pageStart, uint64_t pageBytes) const {
    std::vector<unsigned char> expected(pageBytes, 0xFF);
    const MemoryBlock& first = m_blocks.front();
    for (std::size_t k = 0; k < first.data.size(); ++k) {
      uint64_t address = uint64_t(first.start) + k;
      // Byte k of the first block is placed at address start + k, one byte per address.
      if (address >= pageStart && address - pageStart < pageBytes) expected[address - pageStart] = first.data[k];
    }
    const ExtendedInfo& extended = m_device.extendedInfo;
    for (uint32_t i = 0; i < 2; ++i) {
      // The two signature bytes go at signatureAddress and the address after it, where they fall
      // inside the page.
      uint64_t at = uint64_t(extended.signatureAddress()) + i - pageStart;
      if (at < pageBytes) expected[at] = extended.signatureByte(int(i));
    }
    return expected;
  }

  UnitDevice& m_device;
  HidLink& m_link;
  const DeviceInfo& m_info;
  // These members are references into the device, so the device must outlive the sequence; the
  // sequence exists only during runWriteSequence.
  std::vector<MemoryBlock>& m_blocks;
  const int m_step;
};

}  // namespace

void runWriteSequence(UnitDevice& device) { WriteSequence(device).run(); }

}  // namespace unitlink
