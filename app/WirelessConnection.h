#pragma once

class QObject;

// Opens a network session on the last defined wireless LAN configuration
// (or on an invalid one when there is none, which fails at once) and waits
// until it is open. The session becomes a child of parent.
void openWirelessConnection(QObject *parent);
