#pragma once

#include <QString>

// Test seam: the certificates an https transfer trusts. A local test server
// has a certificate of its own that no system store holds.
namespace HttpTransferHooks {
// A PEM file trusted in place of the system's store, for transfers started
// afterwards in any thread; empty restores the system's store.
void setCertificateAuthorities(const QString &pemFile);
} // namespace HttpTransferHooks
