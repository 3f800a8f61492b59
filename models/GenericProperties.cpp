/*
 * Implements the notifying members of GenericProperties and the Options field descriptions. The
 * shared notification path emits PropertyChanged for the field, then ConfigChangedEvent followed
 * by PropertyChanged("main"). Description lookup and text-binding creation both resolve a property
 * by name through findProperty.
 */
#include "models/GenericProperties.h"

#include "unitlink/Platform.h"
#include "models/PropertyTable.h"
#include "models/TextBinding.h"

namespace vestrano {

namespace {

// QT_TRANSLATE_NOOP marks each text for translation tools under the PropertyTable context while
// the array keeps the untranslated text.
constexpr GenericProperties::Options::Field kOptionFields[] = {
    {"b0",
     QT_TRANSLATE_NOOP("vestrano::PropertyTable", "If true, don't generate 'late monitoring report' i.e. if device was off on time of previous scheduled "
     "monitoring.")},
    {"b1", QT_TRANSLATE_NOOP("vestrano::PropertyTable", "If true, don't generate first signal_back report (usually after boot all TPs are tuned and fine).")},
    {"b2", QT_TRANSLATE_NOOP("vestrano::PropertyTable", "If true, don't 'include' monitoring report just after signal_back report.")},
    {"b3", QT_TRANSLATE_NOOP("vestrano::PropertyTable", "If true send monitoring report after all TPs recovered.")},
    {"b54",
     QT_TRANSLATE_NOOP("vestrano::PropertyTable", "b[5:4] : various setting for additional monitoring reports when signal goes below threshold\n"
     "  0 : do not report further notification after signal_below_threshold \n"
     "  1 : report once after mon_tp_fail_min, if signal still below threshold \n"
     "  2 : report 3 times every mon_tp_fail, and until signal below threshold \n"
     "  3 : report every mon_tp_fail, until signal remains below threshold \n")},
};

}  // namespace

std::span<const GenericProperties::Options::Field> GenericProperties::Options::fields() { return kOptionFields; }

GenericProperties::GenericProperties(QObject* parent) : QObject(parent) {}

GenericProperties::~GenericProperties() = default;

void GenericProperties::set_message_power_up(const QString& v) {
  // Compared as texts: null and empty are the same text here.
  if (m_message_power_up == v && m_message_power_up.isNull() == v.isNull()) return;
  m_message_power_up = v;
  OnPropertyChanged(QStringLiteral("message_power_up"));
}

void GenericProperties::set_mon_tbase_enabled(bool enabled) {
  // set_mon_tbase_min already emits "mon_tbase_min" and a config change, so with the lines below
  // listeners see both of those twice per toggle.
  if (enabled == mon_tbase_enabled()) return;
  // Enabling always starts the time base at 00:00, whatever it was before.
  set_mon_tbase_min(enabled ? 0 : -1);
  OnPropertyChanged(QStringLiteral("mon_tbase_enabled"));
  OnPropertyChanged(QStringLiteral("mon_tbase_min"));
  RaiseConfigChanged();
}

void GenericProperties::RaiseConfigChanged() {
  emit ConfigChangedEvent();
  OnPropertyChanged(QStringLiteral("main"));
}

QString GenericProperties::getPropertyDescription(const QString& name) {
  const PropertyInfo* info = findProperty(name);
  // An unknown name or missing description yields an empty, non-null QString.
  return info != nullptr ? QString::fromUtf8(info->description) : QString(QLatin1String(""));
}

std::unique_ptr<TextBinding> GenericProperties::createTextBinding(const QString& name) {
  const PropertyInfo* info = findProperty(name);
  // Only Text properties get a binding; any other name is traced to the console and null is
  // returned.
  if (info == nullptr || info->type != PropertyType::Text) {
    const QByteArray reason = ("no text property named " + name).toUtf8();
    unitlink::trace("GenericProperties::createTextBinding exception:%s\n", reason.constData());
    return nullptr;
  }
  return std::make_unique<TextBinding>(*this, *info);
}

}  // namespace vestrano
