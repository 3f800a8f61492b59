/*
 * Fuzz harness that pads or cuts the input into a full ring, decodes it with tracing silenced, and
 * dates the records from their network-time entries. It then renders each record in every form,
 * using a configuration that exercises all placeholders.
 */
#include "service/log/LogFuzz.h"

#include <algorithm>
#include <array>
#include <vector>

#include "models/GenericProperties.h"
#include "models/Transponder.h"
#include "service/log/LogDecoder.h"
#include "service/log/LogFormat.h"
#include "service/log/LogMsg.h"

namespace vestrano::eventlog {

namespace {

// A configuration whose report texts use every placeholder the rendering fills.
void useEveryPlaceholder(GenericProperties& props) {
  const QString header = QStringLiteral("%city %DD.%MM.%YY %hh:%mm %tz\\x0A");
  // The leading %%%tpnum puts an escaped percent directly before a named placeholder.
  const QString line = QStringLiteral("%%%tpnum %tpname %tpif %tpfreq %tppol %tpsr %tpstd %tpband %tpmer %tpss "
                                      "%tplock %tptmer %tptss %tpmsl\\x0A");
  props.set_signal_lost_message(header);
  props.set_signal_back_message(header);
  props.set_failed_message_header(header);
  props.set_rcovtp_msg_hdr(header);
  props.set_keep_alive_message(header);
  props.set_failed_transponder_message(line);
  props.set_rcovtp_msg_tp(line);
  props.set_transponder_message(line);
}

}  // namespace

int fuzzLogDecoder(const uint8_t* data, std::size_t size) {
  // Bytes past the input stay 0xFF and read as erased pages and unwritten slots.
  std::vector<uint8_t> ring(kLogSize, 0xFF);
  if (data != nullptr) std::copy_n(data, std::min(size, kLogSize), ring.begin());

  QList<LogMsg> list;
  decodeLogRing(ring, &list, LogTrace::silent());
  LogMsg::updateListTime(list);

  GenericProperties props;
  useEveryPlaceholder(props);
  // A record keeps up to kMaxStoredPairs (32) measurements, so measurements at index 8 and above
  // render without a transponder at their index.
  std::array<Transponder, 8> tps;  // fewer than a record may measure
  for (const LogMsg& record : list) {
    (void)record.toListItem();
    (void)record.fillTpList(props, tps);
    (void)record.createSms(props, tps);
  }
  return 0;
}

}  // namespace vestrano::eventlog
