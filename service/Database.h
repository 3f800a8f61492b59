// A configuration carried between files and the window: general properties, transponder list and
// what the last file import or export had to say.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "models/GenericProperties.h"
#include "models/Transponder.h"
#include "service/UnitLinkTypes.h"
#include "service/log/LogMsg.h"

namespace vestrano {

using TransponderList = QList<Transponder>;

struct Database {
  Database() = default;
  explicit Database(std::shared_ptr<GenericProperties> props) : genProps(std::move(props)) {}
  Database(std::shared_ptr<GenericProperties> props, TransponderList tps)
      : genProps(std::move(props)), tpList(std::move(tps)) {}

  std::shared_ptr<GenericProperties> genProps;  // may be null on import: a new one is made
  std::optional<TransponderList> tpList;         // import replaces it by 32 new transponders
  QList<LogMsg> logMsgList;                      // not used by the file transfer
  UnitLinkErrors lastError = ERR_NONE;           // set by an export
  QString failure;               // why the last import or export failed, for the user (the system's
                                 // reason included); empty after success
  int ignoredLines = 0;          // lines of a .txt that the last import could not use
  QStringList ignoredLineNotes;  // "line 3: no known keyword in this section", the first ones
  bool holdsPin = false;          // set by encodeDb: a file of it is readable by its owner only
};

}  // namespace vestrano
