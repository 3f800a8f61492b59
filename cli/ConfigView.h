// The configuration as unitctl shows and exports it: the general parameters through the
// models' property table, the transponder list through the transponder model.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <span>

#include "Output.h"
#include "models/GenericProperties.h"
#include "models/PropertyTable.h"
#include "models/Transponder.h"

namespace unitctl {

// The grid's order: categories as the program lists them, then by whole display name; the two
// plain fields last.
std::vector<const vestrano::PropertyInfo*> propertiesInGridOrder();

// Display name without its ordering characters.
std::string visibleName(const vestrano::PropertyInfo& info);
// Value in text form, as `config set` takes it; the SIM PIN masked when asked.
std::string propertyText(const vestrano::GenericProperties& props, const vestrano::PropertyInfo& info,
                         bool maskPin);
QJsonValue propertyJson(const vestrano::GenericProperties& props, const vestrano::PropertyInfo& info);
// The same with the SIM PIN masked, for every output but the ones that exist to give it.
QJsonValue maskedJson(const vestrano::GenericProperties& props, const vestrano::PropertyInfo& info);
// Every parameter by name.
QJsonObject propertiesJson(const vestrano::GenericProperties& props);

// Transponders in use (an L-band frequency), numbered from 1 as %tpnum counts them.
Row transponderHeader();
Row transponderRow(const vestrano::Transponder& tp);
QJsonObject transponderJson(const vestrano::Transponder& tp);
QJsonArray transpondersJson(std::span<const vestrano::Transponder> list);
bool inUse(const vestrano::Transponder& tp);

}  // namespace unitctl
