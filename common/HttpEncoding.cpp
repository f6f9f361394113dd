#include "HttpEncoding.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace HttpEncoding {

void askForIdentity(QNetworkRequest &request)
{
    // A request that names an encoding is never inflated by the stack.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
}

bool isEncoded(const QNetworkReply *reply)
{
    const QByteArray coding = reply->rawHeader(QByteArrayLiteral("Content-Encoding")).trimmed().toLower();
    return !coding.isEmpty() && coding != "identity";
}

} // namespace HttpEncoding
