#pragma once

namespace kivo {

class Vault;

// The one vault the desktop app works on. main() opens it before anything
// reads the vault and registers it here for the bridge objects that QML
// builds (they cannot be handed it); those pass it on to every engine call
// they make. The Qt tests register the vault they open the same way. The
// engine itself never looks here: it works on the vault it is handed.
//
// The vault must stay open until every thread that runs engine calls for
// the bridge has finished. appVault() fails with std::logic_error when none
// is registered.
Vault& appVault();
void setAppVault(Vault* vault);

}  // namespace kivo
