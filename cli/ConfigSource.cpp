#include "ConfigSource.h"

#include <QFileInfo>
#include <span>

#include "Output.h"
#include "Session.h"
#include "vestrano/config/ConfigImage.h"
#include "vestrano/core/UnitLink.h"

namespace unitctl {

using namespace vestrano;

int readUnitConfiguration(Context& ctx, Database& db) {
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  db.genProps = std::make_shared<GenericProperties>();
  if (!link.importProperties(*db.genProps))
    return ctx.fail(ExitFailed, "cannot read the configuration from the unit");
  // The transponders convert with the oscillators of the properties they belong to.
  const QList<quint16> lofs = db.genProps->tp_lof();
  Transponder::setLOfs(std::span<const uint16_t>(lofs.constData(), std::size_t(lofs.size())));
  TransponderList list;
  for (int i = 0; i < int(kTransponderCount); ++i) list.append(Transponder(i));
  if (!link.importTransponders(list))
    return ctx.fail(ExitFailed, "cannot read the transponder list from the unit");
  db.tpList = std::move(list);
  return ExitOk;
}

int readConfigurationFile(Context& ctx, const std::string& path, Database& db) {
  const QString name = fromUtf8(path);
  if (!QFileInfo(name).isFile()) return ctx.fail(ExitUsage, "cannot open " + path);
  if (UnitLink::checkExtension(name) == UnitLink::FileKind::None)
    return ctx.fail(ExitUsage, path + ": a configuration file is named .bin or .txt");
  if (!UnitLink::getInstance().importDb(name, db))
    return ctx.fail(
        ExitUsage,
        path + ": not a configuration (a .bin has 2048 or 1024 bytes; a .txt is a text configuration)");
  return ExitOk;
}

int readConfiguration(Context& ctx, const std::optional<std::string>& file, Database& db) {
  return file ? readConfigurationFile(ctx, *file, db) : readUnitConfiguration(ctx, db);
}

}  // namespace unitctl
