// SIM, SMS and certificate services. (stub: to be implemented)
#include "CUnitLink.h"

SimStatus CUnitLink::getSimStatus() { return SIM_UNKNOWN; }
bool CUnitLink::unlockSimSetNewPin(const std::string&, const std::string&) { return false; }
bool CUnitLink::setNewPin(const std::string&, const std::string&) { return false; }
bool CUnitLink::getPinChecking() { return false; }
bool CUnitLink::setPinChecking(const std::string&, bool) { return false; }
bool CUnitLink::sendSms(const std::string&, const std::string&) { return false; }
bool CUnitLink::sslStoreCertificate(const std::string&, CertType) { return false; }
