#pragma once

// An HTTP server in another process (Python), sending a chunked body as
// fast as the line takes it: every GET, whatever its path, gets `size`
// bytes 'x' with Transfer-Encoding: chunked, each chunk announcing `chunk`
// bytes (-1: one chunk announces the whole body). Sent from a buffer made
// beforehand, so the bytes come faster than this process can take them,
// as from a server on a fast line.

#include <QProcess>
#include <QStringList>
#include <QUrl>

class ChunkedServerProcess
{
public:
    ChunkedServerProcess(qint64 size, qint64 chunk)
    {
        static const char script[] = R"(
import socket, sys, threading
size, chunk = int(sys.argv[1]), int(sys.argv[2])
srv = socket.socket()
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(('127.0.0.1', 0))
srv.listen(16)
print('PORT', srv.getsockname()[1], flush=True)
block = memoryview(b'x' * (1 << 20))
def serve(c):
    try:
        data = b''
        while b'\r\n\r\n' not in data:
            d = c.recv(65536)
            if not d:
                return
            data += d
        c.sendall(b'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n')
        left = size
        while left > 0:
            k = left if chunk < 0 else min(chunk, left)
            c.sendall(b'%x\r\n' % k)
            m = k
            while m > 0:
                p = min(m, len(block))
                c.sendall(block[:p])
                m -= p
            c.sendall(b'\r\n')
            left -= k
        c.sendall(b'0\r\n\r\n')
    except OSError:
        pass
    finally:
        c.close()
while True:
    c, _ = srv.accept()
    threading.Thread(target=serve, args=(c,), daemon=True).start()
)";
        m_process.start(QStringLiteral("python3"), {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromLatin1(script),
                                                    QString::number(size), QString::number(chunk)});
        // The interpreter takes a second to start on an idle machine, and
        // many on a busy one.
        if (!m_process.waitForStarted(60000))
            return;
        QByteArray said;
        while (m_port == 0 && m_process.waitForReadyRead(60000)) {
            said += m_process.readAllStandardOutput();
            const int end = said.indexOf('\n');
            const QList<QByteArray> words = said.left(end).trimmed().split(' ');
            if (end >= 0 && words.value(0) == "PORT")
                m_port = words.value(1).toInt();
        }
        if (m_port == 0)
            qWarning("server process: state %d, error %d, said '%s', %s", int(m_process.state()), int(m_process.error()),
                     said.constData(), m_process.readAllStandardError().constData());
    }
    ~ChunkedServerProcess()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    ChunkedServerProcess(const ChunkedServerProcess &) = delete;
    ChunkedServerProcess &operator=(const ChunkedServerProcess &) = delete;

    bool isListening() const { return m_port != 0; }
    QUrl url(const QString &path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)); }

private:
    QProcess m_process;
    int m_port = 0;
};
