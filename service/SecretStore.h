// Where secrets (the SIM PIN) are kept between runs: the system keyring. Never a settings file.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace vestrano {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // Empty when nothing is stored or no keyring answers.
  virtual std::optional<QString> read(const QString& key) = 0;
  // False when no keyring took the value. An empty value removes the entry.
  virtual bool write(const QString& key, const QString& value) = 0;
};

// The system keyring through QtKeychain, with a bounded wait for its answer.
std::unique_ptr<SecretStore> systemKeyring(const QString& service);

}  // namespace vestrano
