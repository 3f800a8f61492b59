/*
 * Turns the configuration models into what unitctl prints: properties in grid order, display
 * names, text and JSON values with the PIN masked, and transponder table rows and JSON objects.
 * Callers sort with propertiesInGridOrder, then format each property with propertyText or
 * propertyJson. Transponders pass through inUse before transponderRow or transponderJson, so
 * unused slots never appear.
 */
#include "ConfigView.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "models/TransponderEnums.h"

namespace unitctl {

using namespace vestrano;

namespace {

constexpr std::array<const char*, 7> kCategories{"MAIN",      "NETWORK",    "POWER-UP",    "MONITORING",
                                                 "NO-SIGNAL", "TP-FAILURE", "TRANSPONDERS"};

std::size_t categoryRank(const PropertyInfo& info) {
  auto it = std::find_if(kCategories.begin(), kCategories.end(),
                         [&](const char* c) { return std::string(c) == info.category; });
  // The rank is the category's position, so "NETWORK" gives 1. A category not in the list, such as
  // "", gives 7 and sorts after TRANSPONDERS.
  return std::size_t(it - kCategories.begin());  // plain fields ("") last
}

std::string frameText(const Transponder& tp) {
  std::string text;
  for (uint8_t b : tp.diseqBytes()) {
    char cell[4];
    // Each byte gives two uppercase hex digits (4 bytes of cell hold them plus the terminator), so
    // bytes 0xE0 0x10 become "E0 10".
    std::snprintf(cell, sizeof cell, "%02X", b);
    text += (text.empty() ? "" : " ") + std::string(cell);
  }
  return text;
}

}  // namespace

std::vector<const PropertyInfo*> propertiesInGridOrder() {
  std::vector<const PropertyInfo*> list;
  for (const PropertyInfo& info : propertyTable()) list.push_back(&info);
  // The sort is stable, so entries with equal rank and name keep table order. Names are compared
  // untrimmed and byte by byte, so leading blanks affect the order.
  std::stable_sort(list.begin(), list.end(), [](const PropertyInfo* a, const PropertyInfo* b) {
    const std::size_t ra = categoryRank(*a), rb = categoryRank(*b);
    if (ra != rb) return ra < rb;
    return std::string(a->displayName) < std::string(b->displayName);
  });
  return list;
}

std::string visibleName(const PropertyInfo& info) {
  std::string name = info.displayName;
  const std::size_t first = name.find_first_not_of("\t\v ");
  const std::size_t last = name.find_last_not_of("\t\v ");
  // Tabs, vertical tabs and spaces are trimmed at both ends, and an all-blank name gives "".
  return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
}

std::string propertyText(const GenericProperties& props, const PropertyInfo& info, bool maskPin) {
  QString text;
  getPropertyText(props, QLatin1StringView(info.name), text);
  // One star per character, so "1234" gives "****". An empty PIN stays empty, so an unset PIN is
  // not disguised.
  if (maskPin && std::string(info.name) == "PIN" && !text.isEmpty())
    return std::string(std::size_t(text.size()), '*');
  return utf8(text);
}

QJsonValue propertyJson(const GenericProperties& props, const PropertyInfo& info) {
  const QVariant value = info.get(props);
  switch (info.type) {
    case PropertyType::Text: {
      const QString text = value.toString();
      // A null string becomes JSON null, while an empty but non-null string stays "".
      return text.isNull() ? QJsonValue() : QJsonValue(text);
    }
    case PropertyType::Bool:
      return value.toBool();
    case PropertyType::UInt16Array: {
      QJsonArray array;
      for (quint16 v : value.value<QList<quint16>>()) array.append(int(v));
      return array;
    }
    // Every other type is given as an integer.
    default:
      return value.toInt();
  }
}

QJsonValue maskedJson(const GenericProperties& props, const PropertyInfo& info) {
  if (std::string(info.name) == "PIN") return QString::fromStdString(propertyText(props, info, true));
  return propertyJson(props, info);
}

QJsonObject propertiesJson(const GenericProperties& props) {
  QJsonObject o;
  for (const PropertyInfo& info : propertyTable())
    o[QLatin1StringView(info.name)] = propertyJson(props, info);
  return o;
}

// A zero frequency marks an unused slot. Show, diff, the JSON list and the frame check all rely on
// this test.
bool inUse(const Transponder& tp) { return tp.Frequency() != 0; }

Row transponderHeader() {
  return {"#",      "Name", "Freq", "L-band", "Pol",      "Band", "SR",     "Std",
          "Switch", "Pos",  "UB",   "MinMER", "MinLevel", "LNB",  "Command"};
}

// Cells follow transponderHeader's column order. The number is 1-based, and UB is blank unless the
// slot is single-cable.
Row transponderRow(const Transponder& tp) {
  return {std::to_string(tp.Index() + 1),
          utf8(tp.NickName()),
          std::to_string(tp.RealFrequency()),
          std::to_string(tp.Frequency()),
          utf8(memberName(tp.Polarization())),
          utf8(memberName(tp.Band())),
          std::to_string(tp.SymbolRate()),
          utf8(memberName(tp.Standard())),
          utf8(memberName(tp.DiseqType())),
          utf8(memberName(tp.SatPos())),
          tp.unicable() ? std::to_string(tp.UB()) : "",
          number(tp.MinMER()),
          number(tp.MinLevel()),
          tp.voltage() ? "on" : "off",
          frameText(tp)};
}

QJsonObject transponderJson(const Transponder& tp) {
  QJsonObject o;
  o["number"] = tp.Index() + 1;
  o["name"] = tp.NickName();
  o["frequency"] = tp.RealFrequency();
  o["lband"] = tp.Frequency();
  o["polarization"] = memberName(tp.Polarization());
  o["band"] = memberName(tp.Band());
  o["symbolRate"] = tp.SymbolRate();
  o["standard"] = memberName(tp.Standard());
  o["switching"] = memberName(tp.DiseqType());
  o["position"] = memberName(tp.SatPos());
  // "userBand" is present only for single-cable slots, just as the table's UB cell is blank
  // otherwise.
  if (tp.unicable()) o["userBand"] = tp.UB();
  o["minMer"] = double(tp.MinMER());
  o["minLevel"] = double(tp.MinLevel());
  o["lnbVoltage"] = tp.voltage();
  o["command"] = QString::fromStdString(frameText(tp));
  return o;
}

QJsonArray transpondersJson(std::span<const Transponder> list) {
  QJsonArray array;
  for (const Transponder& tp : list)
    if (inUse(tp)) array.append(transponderJson(tp));
  return array;
}

}  // namespace unitctl
