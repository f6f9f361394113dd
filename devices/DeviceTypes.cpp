// The catalogue of unit types the program can configure, in the order its
// readers walk it. A unit is identified by hardware id, protocol and name
// together: several families share hardware ids.

#include "DeviceTypeRecord.h"

namespace {

// Compatible hardware ids written to configuration files; zero-terminated.
// Each family has its own list, also where two lists hold the same ids.
constexpr uint16_t escCompatible[] = {0xEAA0, 0xEAA2, 0xEAA5, 0xEAA4, 0xEAA7, 0xEAA6, 0xEAA9, 0xEAA8, 0xEAAB, 0xEAAD, 0xEAAC, 0xEAAF, 0xEAAE, 0xEAB0, 0};
constexpr uint16_t starterCompatible[] = {0xEAAE, 0xEAA3, 0xEAB1, 0};
constexpr uint16_t rovantaCompatible[] = {0xEAA0, 0xEAA2, 0xEAA4, 0xEAA7, 0xEAA6, 0xEAAB, 0xEAAE, 0xEAAC, 0};
constexpr uint16_t druvelCompatible[] = {0xEAA0, 0xEAA2, 0xEAA4, 0xEAA7, 0xEAA6, 0xEAAB, 0xEAAE, 0xEAAC, 0};
constexpr uint16_t brinkelEcCompatible[] = {0xEA00, 0};

} // namespace

const DeviceTypeRecord deviceTypes[DeviceTypeCount] = {
    // name, hw, protocol, minVersion, qmlFile, commandBase, params, compatibleHw
    {"Kor6", 0xEA89, 1, 0x0102, "Devices/Kor6_Home.qml", 2200, &kor6Map, nullptr},
    {"Kor4", 0xEA8A, 1, 0x0102, "Devices/Kor4_Home.qml", 2200, &kor4Map, nullptr},
    {"Brenavo", 0xEA8F, 1, 0x0100, "Devices/Brenavo_Home.qml", 2200, &brenavoMap, nullptr},
    {"ESC-130", 0xEAA0, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ESC-80", 0xEAA2, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ESC-85", 0xEAA5, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ESC-220", 0xEAA4, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ESC-200", 0xEAA7, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ESC-120", 0xEAA6, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ESC-65", 0xEAA9, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ESC-55", 0xEAA8, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ESC-115", 0xEAAB, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ESC-155", 0xEAAD, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ESC-145", 0xEAAC, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ESC-160", 0xEAAF, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ESC-80", 0xEAAE, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ESC-45", 0xEAB0, 1, 0x0202, "Devices/ESC_Home.qml", 8200, &escMap, escCompatible},
    {"ZIZEZ80", 0xEAAE, 2, 0x0200, "Devices/ESC_STARTER_Home.qml", 8200, &starterMap, starterCompatible},
    {"ZIZEZ80", 0xEAB1, 2, 0x0200, "Devices/ESC_STARTER_Home.qml", 8200, &starterMap, starterCompatible},
    {"STARTER", 0xEAA3, 2, 0x0200, "Devices/ESC_STARTER_Home.qml", 8200, &starterMap, starterCompatible},
    {"Pellix", 0xEA84, 1, 0x0107, "Devices/Pellix_Home.qml", 2200, &pellixMap, nullptr},
    {"Telvo", 0xEA88, 1, 0x0106, "Devices/Telvo_Home.qml", 2200, &telvoMap, nullptr},
    {"ZQ310ID", 0xEA8C, 1, 0x0103, "Devices/ZQ310ID_Home.qml", 2200, &zq310idMap, nullptr},
    {"ZQ310ID", 0xEA8B, 1, 0x0103, "Devices/ZQ310ID_Home.qml", 2200, &zq310idMap, nullptr},
    {"Rovanta 130", 0xEAA0, 1, 0x0109, "Devices/ROVANTA_Home.qml", 8200, &rovantaMap, rovantaCompatible},
    {"Rovanta 80", 0xEAA2, 1, 0x0109, "Devices/ROVANTA_Home.qml", 8200, &rovantaMap, rovantaCompatible},
    {"Rovanta 80", 0xEAAE, 1, 0x0109, "Devices/ROVANTA_Home.qml", 8200, &rovantaMap, rovantaCompatible},
    {"Rovanta 220", 0xEAA4, 1, 0x0109, "Devices/ROVANTA_Home.qml", 8200, &rovantaMap, rovantaCompatible},
    {"Rovanta 200", 0xEAA7, 1, 0x0109, "Devices/ROVANTA_Home.qml", 8200, &rovantaMap, rovantaCompatible},
    {"Rovanta 120", 0xEAA6, 1, 0x0109, "Devices/ROVANTA_Home.qml", 8200, &rovantaMap, rovantaCompatible},
    {"Rovanta 115", 0xEAAB, 1, 0x0109, "Devices/ROVANTA_Home.qml", 8200, &rovantaMap, rovantaCompatible},
    {"Rovanta 145", 0xEAAC, 1, 0x0109, "Devices/ROVANTA_Home.qml", 8200, &rovantaMap, rovantaCompatible},
    {"QUEN-T60", 0xEA91, 1, 0x0105, "Devices/Quendari_TWIN_Home.qml", 2200, &quendariMap, nullptr},
    {"QUEN-T70", 0xEA90, 1, 0x0105, "Devices/Quendari_TWIN_Home.qml", 2200, &quendariMap, nullptr},
    {"QT75", 0xEA93, 1, 0x0105, "Devices/Quendari_TWIN_Home.qml", 2200, &quendariMap, nullptr},
    {"DED-Iva", 0xEA86, 1, 0x0104, "Devices/GPS_Home.qml", 2200, &gpsMap, nullptr},
    {"Druvel-80", 0xEAA2, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"Druvel-80", 0xEAAE, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"Druvel-130", 0xEAA0, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"Druvel-200", 0xEAA7, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"Druvel-120", 0xEAA6, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"Druvel-145", 0xEAAC, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"Druvel-115", 0xEAAB, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"Marvo-80", 0xEAA2, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"Marvo-80", 0xEAAE, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"Marvo-130", 0xEAA0, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"Marvo-200", 0xEAA7, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"Marvo-120", 0xEAA6, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"Marvo-145", 0xEAAC, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"Marvo-115", 0xEAAB, 1, 0x0200, "Devices/Druvel_Home.qml", 8200, &druvelMap, druvelCompatible},
    {"ESC-EC", 0xEA00, 2, 0x0100, "Devices/Brinkel_EC_Home.qml", 8200, &brinkelEcMap, brinkelEcCompatible},
    {"ESC-EC", 0xEA05, 2, 0x0100, "Devices/Brinkel_EC_Home.qml", 8200, &brinkelEcMap, brinkelEcCompatible},
    {"KALVIX", 0xEA03, 1, 0x0100, "Devices/Kalvix_Home.qml", 2200, &kalvixMap, nullptr},
    {"KALVIX", 0xEA05, 1, 0x0100, "Devices/Kalvix_Home.qml", 2200, &kalvixMap, nullptr},
    {"EFI", 0xEA02, 1, 0x0100, "Devices/EFI_Home.qml", 2200, &efiMap1, nullptr},
    {"EFI", 0xEA02, 2, 0x0200, "Devices/EFI_Home.qml", 2200, &efiMap2, nullptr},
};
