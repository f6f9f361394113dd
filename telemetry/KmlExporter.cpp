#include "KmlExporter.h"

#include "TelemetryDataPackage.h"
#include "WholeFile.h"

#include <QTextStream>

#include <cmath>

namespace {

struct Position
{
    double longitude;
    double latitude;
    double altitude;
};

class Track
{
public:
    Track(const TelemetryVar &latitude, const TelemetryVar &altitude)
        : m_latitude(latitude)
        , m_altitude(altitude)
    {
    }

    Position at(const TelemetryValue &sample)
    {
        const qint64 t = sample.timestamp();
        // The latitude's hint walks forward with the track; a sample out of
        // order sends it back to the start.
        const QVector<TelemetryValue> &lat = m_latitude.values();
        if (m_hint < 0 || m_hint >= lat.size() || lat.at(m_hint).timestamp() > t)
            m_hint = 0;
        double latitude = m_latitude.displayValueAt(double(t) / 1000.0, TelemetryVar::Linear, &m_hint);
        // Before the first latitude there is no position: it counts as 0,
        // like a receiver without a fix, and is left out of the line.
        if (std::isnan(latitude))
            latitude = 0.0;
        const int index = m_altitude.indexAtTimestamp(t);
        const double altitude = index >= 0 ? m_altitude.values().at(index).toDouble() : 0.0;
        return Position{sample.toDouble(), latitude, altitude};
    }

private:
    const TelemetryVar &m_latitude;
    const TelemetryVar &m_altitude;
    int m_hint = 0;
};

void writePosition(QTextStream &out, const Position &p)
{
    out << QByteArray::number(p.longitude, 'f', 7) << ',' << QByteArray::number(p.latitude, 'f', 7) << ','
        << p.altitude << ' ';
}

void writeMarker(QTextStream &out, const char *name, const QString &icon, const Position &p)
{
    out << "  <Placemark>\n"
        << "    <name>" << name << "</name>\n"
        << "    <Style>\n"
        << "      <IconStyle>\n"
        << "        <Icon>\n"
        << "          <href>" << icon << "</href>\n"
        << "        </Icon>\n"
        << "      </IconStyle>\n"
        << "    </Style>\n"
        << "    <Point>\n"
        << "      <altitudeMode>absolute</altitudeMode>\n"
        << "      <coordinates>";
    writePosition(out, p);
    out << "</coordinates>\n"
        << "    </Point>\n"
        << "  </Placemark>\n";
}

} // namespace

QByteArray KmlExporter::text() const
{
    if (!m_latitude || !m_longitude || !m_altitude || m_longitude->values().isEmpty())
        return QByteArray();
    const QVector<TelemetryValue> &samples = m_longitude->values();
    const int last = samples.size() - 1;
    const int start = qBound(0, m_startIndex, last);
    const int end = qBound(0, m_endIndex, last);

    // The address comes from the settings file: it must not break the XML.
    QString server = m_iconServer;
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    server = server.toHtmlEscaped();

    QByteArray bytes;
    QTextStream out(&bytes, QIODevice::WriteOnly);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<kml xmlns=\"http://earth.google.com/kml/2.0\">\n"
        << "  <Folder>"
        << "   <Placemark>\n"
        << "     <name>GPS tracklog</name>\n"
        << "     <description></description>\n"
        << "     <visibility>1</visibility>\n"
        << "     <open>0</open>\n"
        << "     <Style>\n"
        << "       <LineStyle>\n"
        << "         <color>ff00a5ff</color>\n"
        << "         <width>3</width>\n"
        << "       </LineStyle>\n"
        << "     </Style>\n"
        << "     <LineString>\n"
        << "     <altitudeMode>absolute</altitudeMode>\n"
        << "     <coordinates>\n";
    Track track(*m_latitude, *m_altitude);
    for (const TelemetryValue &sample : samples) {
        const Position p = track.at(sample);
        if (p.longitude == 0.0 || p.latitude == 0.0)
            continue;
        writePosition(out, p);
        out << '\n';
    }
    out << "     </coordinates>\n"
        << "   </LineString>\n"
        << " </Placemark>\n";
    writeMarker(out, "Start", server + QStringLiteral("/mapfiles/kml/paddle/go.png"), track.at(samples.at(start)));
    writeMarker(out, "Landing", server + QStringLiteral("/mapfiles/kml/paddle/red-square.png"),
                track.at(samples.at(end)));
    out << "  </Folder>\n"
        << "</kml>\n";
    out.flush();
    return bytes;
}

bool KmlExporter::save(const QString &fileName) const
{
    const QByteArray bytes = text();
    if (bytes.isEmpty())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return commitWhole(file);
}
