#pragma once

#include "PrivateSessionBus.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace corvel::test {

// GNOME Keyring's secret service on a test's session bus, its keyrings where `environment`'s
// XDG_DATA_HOME puts them: with the login keyring made and unlocked, as a desktop login leaves
// it, or with no keyring, so that the first program to keep a secret meets its prompt for a new
// keyring's password (gcr's, which the bus must be able to start). It ends with the test, and
// with the test program however that ends.
class GnomeKeyring {
public:
    enum class Login { unlocked, none };

    GnomeKeyring(PrivateSessionBus& bus, QProcessEnvironment environment, Login login);
    ~GnomeKeyring();
    GnomeKeyring(const GnomeKeyring&) = delete;
    GnomeKeyring& operator=(const GnomeKeyring&) = delete;

    // Whether it has taken the secret service's name on the bus.
    bool isReady() const { return m_ready; }

    // Holds back its answers, as a keyring slower than any wait does, until resumed.
    void pause();
    void resume();

private:
    QProcess m_process;
    bool m_ready = false;
};

} // namespace corvel::test
