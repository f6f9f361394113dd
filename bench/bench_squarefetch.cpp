// 200 map squares of 22 KB fetched one after another from a local server
// that keeps its connections open, over http and over https (a certificate
// made for it, trusted beside the system's certificates), through
// HttpTransfer as the map does, beside a reused QNetworkAccessManager.
//
// Besides the time a square takes, each run counts the connections the
// server accepted and the longest time one event held the window's thread
// (the thread that runs the fetches), which is what a user feels as a
// frozen map.
#include "HttpTestServer.h"
#include "HttpTransfer.h"
#include "RatioReporter.h"
#include "TestCertificate.h"
#include "internal/HttpTransferHooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSquares = 200;
constexpr int kSquareBytes = 22 * 1024;

// Times every event the window's thread handles.
class TimedApplication : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != thread())
            return QCoreApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const bool result = QCoreApplication::notify(receiver, event);
        longestHoldNs = std::max(longestHoldNs, clock.nsecsElapsed());
        return result;
    }

    qint64 longestHoldNs = 0;
};

TimedApplication *app()
{
    return static_cast<TimedApplication *>(QCoreApplication::instance());
}

// The system's certificates and the test server's, for each side as it
// reads the system's: a folder of hashed names for curl, a list for the
// toolkit.
struct Certificates
{
    TestCertificate certificate;
    QTemporaryDir dir;
    QString folder;
    QList<QSslCertificate> authorities;

    Certificates()
    {
        const QDir system(QStringLiteral("/etc/ssl/certs"));
        if (!certificate.isValid() || !dir.isValid())
            return;
        for (const QString &name : system.entryList({QStringLiteral("*.pem")}, QDir::Files))
            QFile::link(system.filePath(name), dir.filePath(name));
        QFile::copy(certificate.certificatePath(), dir.filePath(QStringLiteral("local-test-server.pem")));
        if (QProcess::execute(QStringLiteral("openssl"), {QStringLiteral("rehash"), dir.path()}) != 0)
            return;
        folder = dir.path();
        authorities = QSslConfiguration::defaultConfiguration().caCertificates();
        authorities += QSslCertificate(certificate.certificate());
    }
};

Certificates &certificates()
{
    static Certificates c;
    return c;
}

std::unique_ptr<HttpTestServerThread> serve(bool https, std::atomic<HttpTestServer *> *server)
{
    const auto setUp = [server](HttpTestServer &s) {
        s.setKeepAlive(true);
        HttpTestServer::Route square;
        square.generatedSize = kSquareBytes;
        s.route("/square", square);
        *server = &s;
    };
    if (!https)
        return std::make_unique<HttpTestServerThread>(setUp);
    return std::make_unique<HttpTestServerThread>(setUp, certificates().certificate.certificate(),
                                                  certificates().certificate.key());
}

// Fetches the squares one after another, each begun by the end of the one
// before; false when one failed.
bool fetchAll(const QUrl &url, const std::function<void(const QUrl &, std::function<void(bool)>)> &fetch)
{
    QEventLoop loop;
    int left = kSquares;
    bool ok = true;
    std::function<void(bool)> next = [&](bool fetched) {
        ok = ok && fetched;
        if (--left == 0 || !ok) {
            loop.quit();
            return;
        }
        fetch(url, next);
    };
    QElapsedTimer clock;
    clock.start();
    fetch(url, next);
    app()->longestHoldNs = std::max(app()->longestHoldNs, clock.nsecsElapsed());
    loop.exec();
    return ok;
}

void viaTransfer(const QUrl &url, std::function<void(bool)> done)
{
    auto *transfer = new HttpTransfer;
    auto body = std::make_shared<qint64>(0);
    QObject::connect(transfer, &HttpTransfer::readyRead, [transfer, body] { *body += transfer->readAll().size(); });
    QObject::connect(transfer, &HttpTransfer::finished, [transfer, body, done] {
        *body += transfer->readAll().size();
        const bool ok = transfer->error() == HttpTransfer::Error::None && transfer->status() == 200
            && *body == kSquareBytes;
        if (!ok)
            std::fprintf(stderr, "transfer: %s\n", qPrintable(transfer->errorString()));
        transfer->deleteLater();
        done(ok);
    });
    transfer->start(url);
}

void run(benchmark::State &state, bool https, bool toolkit)
{
    if (https && certificates().folder.isEmpty()) {
        state.SkipWithError("no certificate for the local server (openssl)");
        return;
    }
    std::atomic<HttpTestServer *> server{nullptr};
    const auto thread = serve(https, &server);
    const QUrl url = thread->url(QStringLiteral("/square"));
    HttpTransferHooks::setCertificateAuthorities(https ? certificates().folder : QString());
    QNetworkAccessManager manager;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (https)
        ssl.setCaCertificates(certificates().authorities);
    const auto viaManager = [&](const QUrl &u, std::function<void(bool)> done) {
        QNetworkRequest request(u);
        if (https)
            request.setSslConfiguration(ssl);
        QNetworkReply *reply = manager.get(request);
        QObject::connect(reply, &QNetworkReply::finished, [reply, done] {
            const bool ok = reply->error() == QNetworkReply::NoError && reply->readAll().size() == kSquareBytes;
            if (!ok)
                std::fprintf(stderr, "reply: %s\n", qPrintable(reply->errorString()));
            reply->deleteLater();
            done(ok);
        });
    };

    app()->longestHoldNs = 0;
    int rounds = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        const bool ok = toolkit ? fetchAll(url, viaManager) : fetchAll(url, viaTransfer);
        if (!ok) {
            state.SkipWithError("a square failed");
            break;
        }
        ++rounds;
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    HttpTransferHooks::setCertificateAuthorities(QString());
    // Over all rounds: the first opens what the others reuse.
    state.counters["squares"] = double(rounds) * kSquares;
    state.counters["ms_per_square"] = rounds > 0 ? ms / (double(rounds) * kSquares) : 0;
    state.counters["connections"] = server.load()->connectionsAccepted();
    state.counters["longest_hold_ms"] = app()->longestHoldNs / 1e6;
}

void BM_HttpTransfer_http(benchmark::State &state) { run(state, false, false); }
void BM_QNetworkAccessManager_http(benchmark::State &state) { run(state, false, true); }
void BM_HttpTransfer_https(benchmark::State &state) { run(state, true, false); }
void BM_QNetworkAccessManager_https(benchmark::State &state) { run(state, true, true); }

BENCHMARK(BM_HttpTransfer_http)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_QNetworkAccessManager_http)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_HttpTransfer_https)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_QNetworkAccessManager_https)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    TimedApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("%d squares of %d KB, one after another, keep-alive server on 127.0.0.1\n", kSquares,
                kSquareBytes / 1024);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *scheme : {"http", "https"}) {
        const std::string ours = std::string("BM_HttpTransfer_") + scheme + "/iterations:3/real_time";
        const std::string peer = std::string("BM_QNetworkAccessManager_") + scheme + "/iterations:3/real_time";
        const auto a = reporter.times.find(ours);
        const auto b = reporter.times.find(peer);
        if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
            std::printf("%s: a square through HttpTransfer takes %.2fx the time of the reused manager's\n", scheme,
                        a->second / b->second);
    }
    return 0;
}
