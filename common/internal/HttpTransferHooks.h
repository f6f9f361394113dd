#pragma once

#include <QString>

// Test seam: the certificates an https transfer trusts. A local test server
// has a certificate of its own that no system store holds.
namespace HttpTransferHooks {
// A PEM file, or a folder of certificates under their hashed names (as
// "openssl rehash" makes), trusted in place of the system's store by
// transfers started afterwards in any thread; empty restores the system's.
void setCertificateAuthorities(const QString &path);
} // namespace HttpTransferHooks
