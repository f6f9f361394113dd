import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Telemetry")
    entries: [
        { section: qsTr("Position") },
        { key: "actState", label: qsTr("Device state") },
        { key: "satellites", label: qsTr("Satellites") },
        { key: "posLat", label: qsTr("Latitude") },
        { key: "posSouth", label: qsTr("South") },
        { key: "posLon", label: qsTr("Longitude") },
        { key: "posWest", label: qsTr("West") },
        { key: "north", label: qsTr("Position north") },
        { key: "east", label: qsTr("Position east") },
        { key: "distance", label: qsTr("Distance from home") },
        { key: "heading", label: qsTr("Heading") },
        { key: "azimuth", label: qsTr("Azimuth") },
        { key: "speed", label: qsTr("Speed") },
        { key: "relAlt", label: qsTr("Relative altitude") },
        { key: "absAlt", label: qsTr("Absolute altitude") },
        { key: "vario", label: qsTr("Vario") },
        { key: "trip", label: qsTr("Trip") },
        { key: "hdop", label: qsTr("HDOP") },
        { key: "vdop", label: qsTr("VDOP") },
        { section: qsTr("Unit") },
        { key: "time", label: qsTr("Time") },
        { key: "exTimestamp", label: qsTr("Timestamp") },
        { key: "fatDate", label: qsTr("Date") },
        { key: "actMagX", label: qsTr("Magnetometer X") },
        { key: "actMagY", label: qsTr("Magnetometer Y") },
        { key: "actMagZ", label: qsTr("Magnetometer Z") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "voltage", label: qsTr("Voltage") },
        { key: "actChanged", label: qsTr("Settings changed") },
        { key: "flashRequest", label: qsTr("Flash request") },
        { key: "flashError", label: qsTr("Flash error") },
        { key: "homeLocationUpdated", label: qsTr("Home location updated") },
        { key: "telemetryValid", label: qsTr("Telemetry valid") },
        { key: "gpsVersionHW", label: qsTr("Receiver hardware version") },
        { key: "gpsVersionSW", label: qsTr("Receiver software version") }
    ]
    commands: [
        { text: qsTr("Clear Min/Max"), register: GPS_Properties.clearMinMax, value: 1, size: 1,
          done: qsTr("Min/Max values cleared.") },
        { text: qsTr("Set Home Location"), register: GPS_Properties.setHomeLocation, value: 1, size: 1,
          done: qsTr("Home location set.") }
    ]
}
