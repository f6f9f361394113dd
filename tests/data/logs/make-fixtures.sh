#!/usr/bin/env bash
# Builds the log fixtures of the telemetry tests. The outputs are kept in
# the repository; run this again only to change them. Windows-1250 texts
# are converted with iconv, not with the program's own encoder, so the
# tests compare the program against an independent converter.
set -euo pipefail
cd "$(dirname "$0")"

cp1250() { iconv -f UTF-8 -t WINDOWS-1250; }

# A record as the program writes it: UTF-8 header lines, Windows-1250
# definition lines, ASCII data lines, UTF-8 event lines.
{
  printf '# Let nad Žlutým kopcem\n# Zkouška č. 1 – ověření\n'
  printf '000000000;4199400003;0;Motor ř.1; \n000000000;4199400003;1;Teplota hlavy;°C\n000000000;4199400003;2;Otáčky;rpm\n000000000;0000100001;0;Přijímač; \n000000000;0000100001;1;Napětí;V\n000000000;0000100001;3;Výška;m\n' | cp1250
  printf '000000001;4199400003;1;1;1;235;2;8;0;12000\n'
  printf '000000001;0000100001;1;1;2;512;3;4;1;-15\n'
  printf '000000101;4199400003;1;1;1;236\n'
  printf '000000101;0000100001;1;1;2;498\n'
  printf '000000251;4199400003;1;1;1;240;2;8;0;12500\n'
  printf '000000151;0000000000;15;16;0;Alarm code: E;7;69\n'
  printf '000000201;4199400003;15;16;0;Přehřátí – kůň běží;2;3\n'
} > czech.log
sed 's/$/\r/' czech.log > czech-crlf.log

# Definitions that come late, and lines the reader must pass over.
{
  printf '#Title without blank\n'
  printf '000000501;4199400003;1;1;1;7\n'          # before any definition: dropped
  printf '# more\n#  text \n'
  printf '000000000;4199400003;1;Teplota;°C\n' | cp1250   # device made as "Sensor"
  printf '000000601;4199400003;1;1;1;8;9;1;0;5\n'   # param 9 undefined: dropped
  printf '000000701;4199400003;1;1;1\n'             # cut after the decimals
  printf '000000000;196618;0;Šestimístný; \n' | cp1250  # six-character id: one number
  printf '000000000;196618;4;Tah;N\n' | cp1250
  printf '000000801;196618;4;0;0;300\n'             # type 0 keeps 8 bits: 44
  printf '000000901;0000000000;15;16;0;a;b;3;9\n'   # ";" inside a text
  printf '#!A;not a flight log\n'
} > odd.log

# Flight-analysis logs, laid out byte by byte.
python3 - <<'PY'
import struct

def flight(head, fmt, alts, motor_off=0, motor_alt=0, start=0, start_alt=0, max_t=0, max_alt=0, number=0):
    b = bytearray(70)
    h = head.encode('latin-1')[:40]
    b[0:len(h)] = h
    b[41] = fmt
    struct.pack_into('<HhHhHh', b, 42, motor_off, motor_alt, start, start_alt, max_t, max_alt)
    struct.pack_into('<i', b, 56, number)
    struct.pack_into('<H', b, 68, 2 * len(alts))
    return bytes(b) + b''.join(struct.pack('<h', a) for a in alts)

alts = [100, 105, 103] + [103 + i for i in range(1, 148)]
open('flight.log', 'wb').write(flight('#!A;Telvo;Höhe;1;12345:00042', 1, alts,
                                      motor_off=1200, motor_alt=523, max_t=456, max_alt=789, number=7))
open('flight-empty.log', 'wb').write(flight('#!A;Telvo;Alt;2;77', 1, []))
open('flight-start.log', 'wb').write(flight('#!A;Telvo;Alt;2;77', 1, [1000, 1250],
                                            motor_off=50, motor_alt=100, start=130, start_alt=250,
                                            max_t=10, max_alt=300, number=12345))
open('flight-bad.log', 'wb').write(flight('#!A;Telvo;Alt;2;77', 2, [1]))
PY

# JML: two storages of one device, a storage without a name, rows nested
# at any depth, a definition row and a short row; once in UTF-8, once in
# Windows-1250 with the encoding declared.
jml() {
  cat <<XML
<?xml version="1.0" encoding="$1"?>
<jml>
 <log>
  <dataStorage dataStorageID="4199400003" name="Motor ř.1">
   <attrDescription attrID="1" name="Teplota hlavy" units="°C"/>
   <entity plainData="1500;1;1;1;123"/>
   <entity plainData="1600;1;1;1;124"/>
  </dataStorage>
  <dataStorage dataStorageID="4199400003" name="Motor again">
   <attrDescription attrID="2" name="Otáčky" units="rpm"/>
   <rows><entity plainData="1600;2;8;0;12000"/></rows>
  </dataStorage>
  <dataStorage dataStorageID="42">
   <attrDescription attrID="1" name="Napětí" units="V"/>
   <entity plainData="2000;1;1;2;512;15;16;0;Zpráva čtená;2;5"/>
   <entity plainData="0;0;Přijímač"/>
   <entity plainData="2100;1"/>
  </dataStorage>
 </log>
</jml>
XML
}
jml UTF-8 > motor.jml
jml windows-1250 | cp1250 > motor-cp1250.jml

# NMEA: the widely published pair, and a log across midnight.
python3 - <<'PY'
from functools import reduce

def sentence(body):
    c = reduce(lambda a, ch: a ^ ord(ch), body, 0)
    return '$%s*%02X\r\n' % (body, c)

open('pair.nmea', 'w', newline='').write(
    '$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n'
    '$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n')

lines = []
for hh, mm, ss, day in [(23, 59, 58, '311224'), (23, 59, 59, '311224'), (0, 0, 0, '010125'),
                        (0, 0, 1, '010125'), (0, 0, 2, '010125')]:
    t = '%02d%02d%02d' % (hh, mm, ss)
    lines.append(sentence('GPGGA,%s,4807.038,N,01131.000,E,1,05,0.9,545.4,M,46.9,M,,' % t))
    lines.append(sentence('GPRMC,%s,A,4807.038,N,01131.000,E,022.4,084.4,%s,003.1,W' % (t, day)))
lines.insert(2, sentence('GPGGA,235958,4807.000,N,01131.000,E,1,03,0.9,100.0,M,46.9,M,,'))  # 3 satellites
lines.insert(3, 'not a sentence\r\n')
lines.append(sentence('GPRMC,001003,A,4807.038,N,01131.000,E,022.4,084.4,010125,003.1,W'))  # 10 min + 1 s
lines.append(sentence('GPRMC,001002,A,4807.038,N,01131.000,E,022.4,084.4,010125,003.1,W'))  # 10 min exactly
open('midnight.nmea', 'w', newline='').write(''.join(lines))
PY
