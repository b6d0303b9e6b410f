// For programs that open the window outside the test runner (window tests, the gallery, the
// window benchmark): its network services kept on this machine.
#pragma once

#include <QtGlobal>

#include "qt/services/device_link.h"
#include "qt/services/update_checker.h"

namespace loomgate::testsupport {

// The update check and the device link reach only loopback: unless the environment names
// addresses of its own (a test's servers and peers), they go to port 9 of 127.0.0.1, where
// nothing answers. Call before the window is created.
inline void KeepServicesOnLoopback() {
    if (qEnvironmentVariableIsEmpty(kUpdateUrlEnvironmentVariable))
        qputenv(kUpdateUrlEnvironmentVariable,
                "http://127.0.0.1:9/DownloadInfo/UpdatesLoomgate.xml");
    if (qEnvironmentVariableIsEmpty(kLinkDiscoveryEnvironmentVariable))
        qputenv(kLinkDiscoveryEnvironmentVariable, "127.0.0.1:9");
}

}  // namespace loomgate::testsupport
