<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Vestrano</source>
        <translation>Über Vestrano</translation>
    </message>
    <message>
        <source>Application version: </source>
        <translation>Programmversion: </translation>
    </message>
    <message>
        <source>Build date: </source>
        <translation>Erstellt am: </translation>
    </message>
    <message>
        <source>Firmware version: </source>
        <translation>Firmware-Version: </translation>
    </message>
    <message>
        <source>Bootloader version: </source>
        <translation>Bootloader-Version: </translation>
    </message>
    <message>
        <source>&lt;a href=&quot;%1&quot;&gt;Copyright © 2026 Vestrano contributors&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;%1&quot;&gt;Copyright © 2026 Vestrano-Mitwirkende&lt;/a&gt;</translation>
    </message>
</context>
<context>
    <name>AlignmentMeter</name>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Transponder:</source>
        <translation>Transponder:</translation>
    </message>
    <message>
        <source>The unit reports lock and level while aligning; MER appears in the signal history of the log.</source>
        <translation>Das Gerät meldet beim Ausrichten Lock und Pegel; die MER erscheint im Signalverlauf des Protokolls.</translation>
    </message>
    <message>
        <source>Minimum level: %1 dBm (%2 dBµV)</source>
        <translation>Mindestpegel: %1 dBm (%2 dBµV)</translation>
    </message>
    <message>
        <source>No minimum level configured</source>
        <translation>Kein Mindestpegel konfiguriert</translation>
    </message>
    <message>
        <source>● Locked</source>
        <translation>● Eingerastet</translation>
    </message>
    <message>
        <source>● No lock</source>
        <translation>● Nicht eingerastet</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Test: %1 %2</source>
        <translation>Test: %1 %2</translation>
    </message>
</context>
<context>
    <name>ConfigHistoryDialog</name>
    <message>
        <source>Configuration history</source>
        <translation>Konfigurationsverlauf</translation>
    </message>
    <message>
        <source>the unit (no serial number)</source>
        <translation>das Gerät (ohne Seriennummer)</translation>
    </message>
    <message>
        <source>unit %1</source>
        <translation>Gerät %1</translation>
    </message>
    <message>
        <source>No configuration of %1 has been kept yet: one is kept before every write.</source>
        <translation>Von %1 wurde noch keine Konfiguration aufbewahrt: Vor jedem Schreiben wird eine aufbewahrt.</translation>
    </message>
    <message>
        <source>What %1 held before each write over its configuration (the newest %2 are kept):</source>
        <translation>Was %1 vor jedem Überschreiben seiner Konfiguration enthielt (die neuesten %2 werden aufbewahrt):</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Written over by</source>
        <translation>Überschrieben durch</translation>
    </message>
    <message>
        <source>What that write changed</source>
        <translation>Was dieses Schreiben geändert hat</translation>
    </message>
    <message>
        <source>(skipped)</source>
        <translation>(übersprungen)</translation>
    </message>
    <message>
        <source>Differences to the configuration in the window:</source>
        <translation>Unterschiede zur Konfiguration im Fenster:</translation>
    </message>
    <message>
        <source>Restore…</source>
        <translation>Wiederherstellen …</translation>
    </message>
    <message>
        <source>Cannot compare: the configuration in the window %1.</source>
        <translation>Vergleich nicht möglich: Die Konfiguration im Fenster %1.</translation>
    </message>
</context>
<context>
    <name>DebugView</name>
    <message>
        <source>AT commands</source>
        <translation>AT-Befehle</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>SMS</translation>
    </message>
    <message>
        <source>SSL</source>
        <translation>SSL</translation>
    </message>
    <message>
        <source>AT command:</source>
        <translation>AT-Befehl:</translation>
    </message>
    <message>
        <source>send</source>
        <translation>senden</translation>
    </message>
    <message>
        <source>Answer:</source>
        <translation>Antwort:</translation>
    </message>
    <message>
        <source>Key &apos;ENTER&apos; sends command</source>
        <translation>Taste &apos;ENTER&apos; sendet den Befehl</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>zurücksetzen</translation>
    </message>
    <message>
        <source>send file</source>
        <translation>Datei senden</translation>
    </message>
    <message>
        <source>Phone number: </source>
        <translation>Telefonnummer: </translation>
    </message>
    <message>
        <source>SMS body: </source>
        <translation>SMS-Text: </translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Hochladen</translation>
    </message>
    <message>
        <source>CA Certificate</source>
        <translation>CA-Zertifikat</translation>
    </message>
    <message>
        <source>Certificate</source>
        <translation>Zertifikat</translation>
    </message>
    <message>
        <source>Private Key</source>
        <translation>Privater Schlüssel</translation>
    </message>
    <message>
        <source>Upload All</source>
        <translation>Alle hochladen</translation>
    </message>
    <message>
        <source>No certificate file is chosen.</source>
        <translation>Es ist keine Zertifikatsdatei gewählt.</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Die Datei %1 existiert nicht.</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 ist keine Datei.</translation>
    </message>
    <message>
        <source>The file %1 cannot be read.</source>
        <translation>Die Datei %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The file %1 is empty.</source>
        <translation>Die Datei %1 ist leer.</translation>
    </message>
    <message>
        <source> Nothing was sent to the unit.</source>
        <translation> An das Gerät wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>Text File( *.txt )</source>
        <translation>Textdatei ( *.txt )</translation>
    </message>
    <message>
        <source>Cert file(*.crt *.key *.pem)</source>
        <translation>Zertifikatsdatei (*.crt *.key *.pem)</translation>
    </message>
</context>
<context>
    <name>KeywordsForm</name>
    <message>
        <source>List of keywords</source>
        <translation>Liste der Schlüsselwörter</translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation>Schlüsselwort</translation>
    </message>
    <message>
        <source>Key id</source>
        <translation>Schlüssel-ID</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>General keywords</source>
        <translation>Allgemeine Schlüsselwörter</translation>
    </message>
    <message>
        <source>Transponder keywords</source>
        <translation>Transponder-Schlüsselwörter</translation>
    </message>
</context>
<context>
    <name>LedsTestCtrl</name>
    <message>
        <source>Leds test</source>
        <translation>LED-Test</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>LogPage</name>
    <message>
        <source>Offset time [min]</source>
        <translation>Zeitversatz [min]</translation>
    </message>
    <message>
        <source>Transponder</source>
        <translation>Transponder</translation>
    </message>
    <message>
        <source>MER [db]</source>
        <translation>MER [db]</translation>
    </message>
    <message>
        <source>Signal Power [dbµV]</source>
        <translation>Signalpegel [dbµV]</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>SMS</translation>
    </message>
</context>
<context>
    <name>MainForm</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Configuration history…</source>
        <translation>Konfigurationsverlauf …</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;SIM</source>
        <translation>&amp;SIM</translation>
    </message>
    <message>
        <source>Enter PIN</source>
        <translation>PIN eingeben</translation>
    </message>
    <message>
        <source>Change PIN</source>
        <translation>PIN ändern</translation>
    </message>
    <message>
        <source>Disable PIN checking</source>
        <translation>PIN-Abfrage ausschalten</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Keywords list</source>
        <translation>Schlüsselwortliste</translation>
    </message>
    <message>
        <source>Save support bundle…</source>
        <translation>Supportpaket speichern …</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Firmware-Version:</translation>
    </message>
    <message>
        <source>Update firmware</source>
        <translation>Firmware aktualisieren</translation>
    </message>
    <message>
        <source>Update database</source>
        <translation>Datenbank aktualisieren</translation>
    </message>
    <message>
        <source>connect</source>
        <translation>verbinden</translation>
    </message>
    <message>
        <source>disconnect</source>
        <translation>trennen</translation>
    </message>
    <message>
        <source>Source:</source>
        <translation>Quelle:</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>General Parameters</source>
        <translation>Allgemeine Parameter</translation>
    </message>
    <message>
        <source>Power-Up</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>Monitoring</source>
        <translation>Überwachung</translation>
    </message>
    <message>
        <source>No Signal</source>
        <translation>Kein Signal</translation>
    </message>
    <message>
        <source>Tp-Failure</source>
        <translation>TP-Ausfall</translation>
    </message>
    <message>
        <source>Transponders</source>
        <translation>Transponder</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Signal history</source>
        <translation>Signalverlauf</translation>
    </message>
    <message>
        <source>Read from file</source>
        <translation>Aus Datei lesen</translation>
    </message>
    <message>
        <source>Save in file</source>
        <translation>In Datei speichern</translation>
    </message>
    <message>
        <source>Read from device</source>
        <translation>Vom Gerät lesen</translation>
    </message>
    <message>
        <source>Write to device</source>
        <translation>Ins Gerät schreiben</translation>
    </message>
    <message>
        <source>SIM status :</source>
        <translation>SIM-Status:</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Write SSL certificate to device failed.</source>
        <translation>Schreiben des SSL-Zertifikats in das Gerät fehlgeschlagen.</translation>
    </message>
    <message>
        <source>
The value was not taken.</source>
        <translation>
Der Wert wurde nicht übernommen.</translation>
    </message>
    <message>
        <source>device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>device %1</source>
        <translation>Gerät %1</translation>
    </message>
    <message>
        <source>unit %1</source>
        <translation>Gerät %1</translation>
    </message>
    <message>
        <source>Unknown key &apos;%1&apos; has been found.
Please edit it again.</source>
        <translation>Unbekannter Schlüssel &apos;%1&apos; gefunden.
Bitte bearbeiten Sie ihn erneut.</translation>
    </message>
    <message>
        <source>Clear log</source>
        <translation>Protokoll löschen</translation>
    </message>
    <message>
        <source>A Vestrano unit is plugged in (%1) but cannot be opened.
Install the udev rule 70-vestrano.rules (see the README), then plug the unit in again.</source>
        <translation>Ein Vestrano-Gerät ist angeschlossen (%1), kann aber nicht geöffnet werden.
Installieren Sie die udev-Regel 70-vestrano.rules (siehe README) und schließen Sie das Gerät dann erneut an.</translation>
    </message>
    <message>
        <source>No unit found (USB 04d8:003c).
Plug the unit in, then press &quot;connect&quot;.</source>
        <translation>Kein Gerät gefunden (USB 04d8:003c).
Schließen Sie das Gerät an und drücken Sie dann „verbinden“.</translation>
    </message>
    <message>
        <source>The unit may hold part of the new firmware: plug it in again and update the firmware once more.</source>
        <translation>Das Gerät enthält womöglich einen Teil der neuen Firmware: Schließen Sie es wieder an und aktualisieren Sie die Firmware noch einmal.</translation>
    </message>
    <message>
        <source>The firmware was updated from %1.
Firmware version: %2</source>
        <translation>Die Firmware wurde aus %1 aktualisiert.
Firmware-Version: %2</translation>
    </message>
    <message>
        <source>The firmware update from %1 failed: the unit did not take it (erase, write or verify failed).
The unit may hold part of the new firmware: update the firmware once more.</source>
        <translation>Die Firmware-Aktualisierung aus %1 ist fehlgeschlagen: Das Gerät hat sie nicht angenommen (Löschen, Schreiben oder Prüfen fehlgeschlagen).
Das Gerät enthält womöglich einen Teil der neuen Firmware: Aktualisieren Sie die Firmware noch einmal.</translation>
    </message>
    <message>
        <source>Cannot use %1:
%2.
Nothing was written to the device.</source>
        <translation>%1 kann nicht verwendet werden:
%2.
Auf das Gerät wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Update the firmware from %1?

It erases and writes:
%2</source>
        <translation>Firmware aus %1 aktualisieren?

Gelöscht und geschrieben wird:
%2</translation>
    </message>
    <message>
        <source>This firmware file overwrites %1.
That content will be lost (the configuration is kept in the configuration history first).
Update the firmware anyway?</source>
        <translation>Diese Firmware-Datei überschreibt %1.
Dieser Inhalt geht verloren (die Konfiguration wird vorher im Konfigurationsverlauf aufbewahrt).
Firmware trotzdem aktualisieren?</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>die Datei existiert nicht</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>die Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>a configuration database has 2048 or 1024 bytes, this file has %1</source>
        <translation>eine Konfigurationsdatenbank hat 2048 oder 1024 Bytes, diese Datei hat %1</translation>
    </message>
    <message>
        <source>The unit may hold part of the database image: plug it in again and update the database once more.</source>
        <translation>Das Gerät enthält womöglich einen Teil des Datenbankabbilds: Schließen Sie es wieder an und aktualisieren Sie die Datenbank noch einmal.</translation>
    </message>
    <message>
        <source>The database image %1 was written into the device.</source>
        <translation>Das Datenbankabbild %1 wurde in das Gerät geschrieben.</translation>
    </message>
    <message>
        <source>Writing the database image %1 into the device failed: the unit did not take it (erase, write or verify failed).
Update the database once more.</source>
        <translation>Das Schreiben des Datenbankabbilds %1 in das Gerät ist fehlgeschlagen: Das Gerät hat es nicht angenommen (Löschen, Schreiben oder Prüfen fehlgeschlagen).
Aktualisieren Sie die Datenbank noch einmal.</translation>
    </message>
    <message>
        <source>The configuration file is not saved:
 %1
Would you like to save it ?</source>
        <translation>Die Konfigurationsdatei ist nicht gespeichert:
 %1
Möchten Sie sie speichern?</translation>
    </message>
    <message>
        <source>The configuration is not saved.
Would you like to save it in file ?</source>
        <translation>Die Konfiguration ist nicht gespeichert.
Möchten Sie sie in einer Datei speichern?</translation>
    </message>
    <message>
        <source>The file %1 does not exist any more.</source>
        <translation>Die Datei %1 existiert nicht mehr.</translation>
    </message>
    <message>
        <source>The unit was unplugged during &quot;%1&quot;.
%2</source>
        <translation>Das Gerät wurde während „%1“ getrennt.
%2</translation>
    </message>
    <message>
        <source>The unit was unplugged during &quot;Certificate upload&quot;.
The unit may hold part of the certificate: plug it in again and upload it once more.</source>
        <translation>Das Gerät wurde während „Zertifikat hochladen“ getrennt.
Das Gerät enthält womöglich einen Teil des Zertifikats: Schließen Sie es wieder an und laden Sie es noch einmal hoch.</translation>
    </message>
    <message>
        <source>zip files (*.zip)|*.zip</source>
        <translation>ZIP-Dateien (*.zip)|*.zip</translation>
    </message>
    <message>
        <source>Saving the support bundle...</source>
        <translation>Supportpaket wird gespeichert ...</translation>
    </message>
    <message>
        <source>Saving the support bundle: %1...</source>
        <translation>Supportpaket wird gespeichert: %1 ...</translation>
    </message>
    <message>
        <source>Save support bundle</source>
        <translation>Supportpaket speichern</translation>
    </message>
    <message>
        <source>The support bundle was not saved in %1:
%2</source>
        <translation>Das Supportpaket wurde nicht gespeichert in %1:
%2</translation>
    </message>
    <message>
        <source>The support bundle was saved in %1 (%2 parts, listed in parts.txt).</source>
        <translation>Das Supportpaket wurde in %1 gespeichert (%2 Teile, aufgeführt in parts.txt).</translation>
    </message>
    <message>
        <source>

Not read:
%1</source>
        <translation>

Nicht gelesen:
%1</translation>
    </message>
    <message>
        <source>Alignment meter</source>
        <translation>Ausrichtungsmesser</translation>
    </message>
</context>
<context>
    <name>MainFormImpl</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Read the log</source>
        <translation>Protokoll lesen</translation>
    </message>
    <message>
        <source>The log was not read; the list shown is unchanged.
Nothing on the unit was changed.</source>
        <translation>Das Protokoll wurde nicht gelesen; die angezeigte Liste ist unverändert.
Am Gerät wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Read from device</source>
        <translation>Vom Gerät lesen</translation>
    </message>
    <message>
        <source>The configuration was not read; the one shown is unchanged.
Nothing on the unit was changed.</source>
        <translation>Die Konfiguration wurde nicht gelesen; die angezeigte ist unverändert.
Am Gerät wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The configuration to be written was neither read from the device nor loaded from a file.
It replaces the whole configuration of the device.
Write it anyway ?</source>
        <translation>Die zu schreibende Konfiguration wurde weder vom Gerät gelesen noch aus einer Datei geladen.
Sie ersetzt die ganze Konfiguration des Geräts.
Trotzdem schreiben?</translation>
    </message>
    <message>
        <source>Write to device</source>
        <translation>Ins Gerät schreiben</translation>
    </message>
    <message>
        <source>The unit may now hold part of the new configuration: plug it in again and write it once more.</source>
        <translation>Das Gerät enthält womöglich einen Teil der neuen Konfiguration: Schließen Sie es wieder an und schreiben Sie sie noch einmal.</translation>
    </message>
    <message>
        <source>The configuration was successfully written into the device.
Please disconnect device from USB to test changes.</source>
        <translation>Die Konfiguration wurde in das Gerät geschrieben.
Bitte trennen Sie das Gerät vom USB, um die Änderungen zu testen.</translation>
    </message>
    <message>
        <source>Transponder %1 has no L-band frequency and will not be stored. Write anyway?</source>
        <translation>Transponder %1 hat keine L-Band-Frequenz und wird nicht gespeichert. Trotzdem schreiben?</translation>
    </message>
    <message>
        <source>Transponders %1 have no L-band frequency and will not be stored. Write anyway?</source>
        <translation>Die Transponder %1 haben keine L-Band-Frequenz und werden nicht gespeichert. Trotzdem schreiben?</translation>
    </message>
    <message>
        <source>Cannot read %1:
%2.
The current configuration stays.</source>
        <translation>%1 kann nicht gelesen werden:
%2.
Die aktuelle Konfiguration bleibt.</translation>
    </message>
    <message>
        <source>The configuration was not saved in
 %1
Reason: %2</source>
        <translation>Die Konfiguration wurde nicht gespeichert in
 %1
Grund: %2</translation>
    </message>
    <message>
        <source>Configuration history</source>
        <translation>Konfigurationsverlauf</translation>
    </message>
    <message>
        <source>No unit is connected.
Connect the unit whose configuration history you want to see.</source>
        <translation>Es ist kein Gerät verbunden.
Verbinden Sie das Gerät, dessen Konfigurationsverlauf Sie sehen möchten.</translation>
    </message>
    <message>
        <source>Read the serial number</source>
        <translation>Seriennummer lesen</translation>
    </message>
    <message>
        <source>The configuration history was not shown.
Nothing on the unit was changed.</source>
        <translation>Der Konfigurationsverlauf wurde nicht angezeigt.
Am Gerät wurde nichts geändert.</translation>
    </message>
    <message>
        <source>holds values the unit cannot store</source>
        <translation>enthält Werte, die das Gerät nicht speichern kann</translation>
    </message>
    <message>
        <source>Write the configuration of %1 back into the device?
It replaces the whole configuration of the device (what it holds now is kept in the history).
Differences to the configuration in the window: %2</source>
        <translation>Die Konfiguration vom %1 in das Gerät zurückschreiben?
Sie ersetzt die ganze Konfiguration des Geräts (was es jetzt enthält, bleibt im Verlauf).
Unterschiede zur Konfiguration im Fenster: %2</translation>
    </message>
    <message>
        <source>Restore configuration</source>
        <translation>Konfiguration wiederherstellen</translation>
    </message>
    <message>
        <source>The unit may now hold part of the restored configuration: plug it in again and restore it once more.</source>
        <translation>Das Gerät enthält womöglich einen Teil der wiederhergestellten Konfiguration: Schließen Sie es wieder an und stellen Sie sie noch einmal wieder her.</translation>
    </message>
    <message>
        <source>The configuration of %1 was written, but the device does not hold it when read back.
Restore it once more.</source>
        <translation>Die Konfiguration vom %1 wurde geschrieben, aber das Gerät enthält sie beim Zurücklesen nicht.
Stellen Sie sie noch einmal wieder her.</translation>
    </message>
    <message>
        <source>The configuration of %1 was written back into the device; the window shows it as read back.
What it replaced is kept in the configuration history.
Please disconnect device from USB to test changes.</source>
        <translation>Die Konfiguration vom %1 wurde in das Gerät zurückgeschrieben; das Fenster zeigt sie so, wie sie zurückgelesen wurde.
Was sie ersetzt hat, bleibt im Konfigurationsverlauf.
Bitte trennen Sie das Gerät vom USB, um die Änderungen zu testen.</translation>
    </message>
    <message>
        <source>The device is busy (&quot;%1&quot;).
Stop after the current step?
(No: wait until every queued device job has run.)</source>
        <translation>Das Gerät ist beschäftigt („%1“).
Nach dem aktuellen Schritt aufhören?
(Nein: warten, bis alle anstehenden Geräteaufträge gelaufen sind.)</translation>
    </message>
    <message>
        <source>Closing: waiting for &quot;%1&quot; to end...</source>
        <translation>Beenden: warte auf das Ende von „%1“ ...</translation>
    </message>
    <message>
        <source>Log clearing</source>
        <translation>Protokoll löschen</translation>
    </message>
    <message>
        <source>Are you sure that you want clear whole log from device ?
 This operation is irreversible.</source>
        <translation>Möchten Sie wirklich das ganze Protokoll des Geräts löschen?
 Dieser Vorgang kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Clear log</source>
        <translation>Protokoll löschen</translation>
    </message>
    <message>
        <source>The log on the unit may be partly erased: read it to see what is left.</source>
        <translation>Das Protokoll im Gerät ist womöglich teilweise gelöscht: Lesen Sie es, um zu sehen, was übrig ist.</translation>
    </message>
    <message>
        <source>The PIN checking is already disabled.</source>
        <translation>Die PIN-Abfrage ist bereits ausgeschaltet.</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Test Station 1</source>
        <translation>Prüfplatz 1</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Diagnose</translation>
    </message>
    <message>
        <source>Alignment meter</source>
        <translation>Ausrichtungsmesser</translation>
    </message>
    <message>
        <source>Write SSL certificate to device failed.
</source>
        <translation>Schreiben des SSL-Zertifikats in das Gerät fehlgeschlagen.
</translation>
    </message>
    <message>
        <source>Cannot open %1: not a configuration file (.bin or .txt).</source>
        <translation>%1 kann nicht geöffnet werden: keine Konfigurationsdatei (.bin oder .txt).</translation>
    </message>
    <message>
        <source>Plug in the unit</source>
        <translation>Gerät anschließen</translation>
    </message>
    <message>
        <source>Unplug the unit</source>
        <translation>Gerät trennen</translation>
    </message>
    <message>
        <source>Dish offset…</source>
        <translation>Spiegelversatz …</translation>
    </message>
    <message>
        <source>Dish offset</source>
        <translation>Spiegelversatz</translation>
    </message>
    <message>
        <source>Degrees off the satellite (level and lock fall):</source>
        <translation>Grad neben dem Satelliten (Pegel und Lock sinken):</translation>
    </message>
    <message>
        <source> (simulated unit)</source>
        <translation> (simuliertes Gerät)</translation>
    </message>
    <message numerus="yes">
        <source> (%n simulated units)</source>
        <translation>
            <numerusform> (%n simuliertes Gerät)</numerusform>
            <numerusform> (%n simulierte Geräte)</numerusform>
        </translation>
    </message>
    <message>
        <source>Simulator</source>
        <translation>Simulator</translation>
    </message>
    <message>
        <source>Unit %1 (port %2)</source>
        <translation>Gerät %1 (Anschluss %2)</translation>
    </message>
</context>
<context>
    <name>MonitoringView</name>
    <message>
        <source>Keep alive message:</source>
        <translation>Lebenszeichen-Meldung:</translation>
    </message>
    <message>
        <source>Transponder message:</source>
        <translation>Transpondermeldung:</translation>
    </message>
    <message>
        <source>Monitoring report preview:</source>
        <translation>Vorschau des Überwachungsberichts:</translation>
    </message>
    <message>
        <source>Monitoring start time:  </source>
        <translation>Beginn der Überwachung:  </translation>
    </message>
    <message>
        <source>Time interval from power-up [min]</source>
        <translation>Intervall ab Einschalten [min]</translation>
    </message>
    <message>
        <source>Time base [hh:mm]</source>
        <translation>Zeitbasis [hh:mm]</translation>
    </message>
    <message>
        <source>Delay for tp event</source>
        <translation>Verzögerung für TP-Ereignis</translation>
    </message>
    <message>
        <source>If not 0 the delay in minutes for additional monitoring event after last TP fail report</source>
        <translation>Wenn nicht 0: Verzögerung in Minuten für ein zusätzliches Überwachungsereignis nach der letzten TP-Fehlermeldung</translation>
    </message>
</context>
<context>
    <name>OptionsSource</name>
    <message>
        <source>b54: &apos;%1&apos; is not a whole number</source>
        <translation>b54: &apos;%1&apos; ist keine ganze Zahl</translation>
    </message>
    <message>
        <source>b54: %1 is out of range (0..%2)</source>
        <translation>b54: %1 liegt außerhalb des Bereichs (0..%2)</translation>
    </message>
</context>
<context>
    <name>PinDialog</name>
    <message>
        <source>The SIM refused the %1</source>
        <translation>Die SIM hat die %1 abgelehnt</translation>
    </message>
    <message>
        <source> (1 try left)</source>
        <translation> (noch 1 Versuch)</translation>
    </message>
    <message>
        <source> (%1 tries left)</source>
        <translation> (noch %1 Versuche)</translation>
    </message>
    <message>
        <source> It now needs its PUK.</source>
        <translation> Sie braucht jetzt ihre PUK.</translation>
    </message>
    <message>
        <source>Enter PIN</source>
        <translation>PIN eingeben</translation>
    </message>
    <message>
        <source>Enter PUK</source>
        <translation>PUK eingeben</translation>
    </message>
    <message>
        <source>Enter PIN2</source>
        <translation>PIN2 eingeben</translation>
    </message>
    <message>
        <source>Enter PUK2</source>
        <translation>PUK2 eingeben</translation>
    </message>
    <message>
        <source>Enter PIN:</source>
        <translation>PIN eingeben:</translation>
    </message>
    <message>
        <source>PUK:</source>
        <translation>PUK:</translation>
    </message>
    <message>
        <source>PIN:</source>
        <translation>PIN:</translation>
    </message>
    <message>
        <source>Enter new PIN:</source>
        <translation>Neue PIN eingeben:</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Disable PIN checking for SIM </source>
        <translation>PIN-Abfrage der SIM ausschalten </translation>
    </message>
    <message>
        <source>The PIN checking will be disabled.</source>
        <translation>Die PIN-Abfrage wird ausgeschaltet.</translation>
    </message>
    <message>
        <source>The PIN checking was successfully disabled.</source>
        <translation>Die PIN-Abfrage wurde ausgeschaltet.</translation>
    </message>
</context>
<context>
    <name>PowerUpView</name>
    <message>
        <source>General reports options:</source>
        <translation>Allgemeine Berichtsoptionen:</translation>
    </message>
    <message>
        <source>The minimum duration (hh::mm) of outage(s) to generate the power-up reports:</source>
        <translation>Mindestdauer (hh::mm) von Ausfällen für die Einschaltberichte:</translation>
    </message>
    <message>
        <source>Message power-up:</source>
        <translation>Einschaltmeldung:</translation>
    </message>
    <message>
        <source>Message preview:</source>
        <translation>Meldungsvorschau:</translation>
    </message>
</context>
<context>
    <name>PropertyGrid</name>
    <message>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <source>Show the text while editing</source>
        <translation>Text beim Bearbeiten zeigen</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Verbergen</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Falsch</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Wahr</translation>
    </message>
</context>
<context>
    <name>ReportNoSignalView</name>
    <message>
        <source>Number of failures </source>
        <translation>Anzahl der Fehler </translation>
    </message>
    <message>
        <source>Number of stable states to consider no signal/signal back</source>
        <translation>Anzahl stabiler Zustände bis „kein Signal“/„Signal zurück“</translation>
    </message>
    <message>
        <source>Signal lost message:</source>
        <translation>Meldung „Signal verloren“:</translation>
    </message>
    <message>
        <source>Signal lost message preview:</source>
        <translation>Vorschau „Signal verloren“:</translation>
    </message>
    <message>
        <source>Signal back message</source>
        <translation>Meldung „Signal zurück“</translation>
    </message>
    <message>
        <source>Signal back message preview:</source>
        <translation>Vorschau „Signal zurück“:</translation>
    </message>
</context>
<context>
    <name>ReportTpFailureView</name>
    <message>
        <source>Report all</source>
        <translation>Alle melden</translation>
    </message>
    <message>
        <source>Informs whether all TP should be reported, or only the problematic ones</source>
        <translation>Gibt an, ob alle TPs gemeldet werden oder nur die fehlerhaften</translation>
    </message>
    <message>
        <source>Failed TP loops</source>
        <translation>Fehlgeschlagene TP-Durchläufe</translation>
    </message>
    <message>
        <source>Number of failures to lock, before notifying the signal is gone</source>
        <translation>Anzahl fehlgeschlagener Lock-Versuche, bevor der Signalverlust gemeldet wird</translation>
    </message>
    <message>
        <source>Failed TP message header:</source>
        <translation>Kopf der TP-Fehlermeldung:</translation>
    </message>
    <message>
        <source>Failed transponder message :</source>
        <translation>Meldung für ausgefallenen Transponder:</translation>
    </message>
    <message>
        <source>Failed TP message preview:</source>
        <translation>Vorschau der TP-Fehlermeldung:</translation>
    </message>
    <message>
        <source>Recovered TP message header:</source>
        <translation>Kopf der TP-Wiederkehrmeldung:</translation>
    </message>
    <message>
        <source>Recovered transponder message:</source>
        <translation>Meldung für wiederhergestellten Transponder:</translation>
    </message>
    <message>
        <source>Recovered TP message preview:</source>
        <translation>Vorschau der TP-Wiederkehrmeldung:</translation>
    </message>
</context>
<context>
    <name>ReportView</name>
    <message>
        <source>stored: %1 min, more than a day; kept until changed here</source>
        <translation>gespeichert: %1 min, mehr als ein Tag; bleibt, bis es hier geändert wird</translation>
    </message>
</context>
<context>
    <name>SerialNumberPage</name>
    <message>
        <source>The serial number may hold letters, digits and signs only (no spaces, no accents).</source>
        <translation>Die Seriennummer darf nur Buchstaben, Ziffern und Zeichen enthalten (keine Leerzeichen, keine Akzente).</translation>
    </message>
    <message>
        <source>The serial number has exactly %1 characters; %2 were typed.</source>
        <translation>Die Seriennummer hat genau %1 Zeichen; eingegeben wurden %2.</translation>
    </message>
    <message>
        <source>Enter serial number:</source>
        <translation>Seriennummer eingeben:</translation>
    </message>
    <message>
        <source>16 characters, e.g. VS26050000001234</source>
        <translation>16 Zeichen, z. B. VS26050000001234</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>Seriennummer:</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>A serial number has exactly 16 letters, digits or signs. It is written once: a unit that has one keeps it.</source>
        <translation>Eine Seriennummer hat genau 16 Buchstaben, Ziffern oder Zeichen. Sie wird einmal geschrieben: Ein Gerät, das eine hat, behält sie.</translation>
    </message>
    <message>
        <source>Serial Number write failed !
</source>
        <translation>Schreiben der Seriennummer fehlgeschlagen!
</translation>
    </message>
    <message>
        <source>No unit is connected.</source>
        <translation>Es ist kein Gerät verbunden.</translation>
    </message>
    <message>
        <source>The unit already has the serial number %1; it cannot be overwritten.</source>
        <translation>Das Gerät hat bereits die Seriennummer %1; sie kann nicht überschrieben werden.</translation>
    </message>
    <message>
        <source>The unit did not take it (USB transfer or flash programming failed).</source>
        <translation>Das Gerät hat sie nicht angenommen (USB-Übertragung oder Flash-Programmierung fehlgeschlagen).</translation>
    </message>
</context>
<context>
    <name>SignalHistoryView</name>
    <message>
        <source>Power-up</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>Signal lost / back</source>
        <translation>Signal verloren / zurück</translation>
    </message>
    <message>
        <source>Transponder failure / recovery</source>
        <translation>Transponder-Ausfall / -Wiederkehr</translation>
    </message>
    <message>
        <source>SMS command</source>
        <translation>SMS-Befehl</translation>
    </message>
    <message>
        <source>MER (dB)</source>
        <translation>MER (dB)</translation>
    </message>
    <message>
        <source>Level (dBµV)</source>
        <translation>Pegel (dBµV)</translation>
    </message>
    <message>
        <source>Save image…</source>
        <translation>Bild speichern …</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>CSV exportieren …</translation>
    </message>
    <message>
        <source>Save image</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>CSV exportieren</translation>
    </message>
    <message>
        <source>CSV file (*.csv)</source>
        <translation>CSV-Datei (*.csv)</translation>
    </message>
    <message>
        <source>Read the log to see the signal history.</source>
        <translation>Lesen Sie das Protokoll, um den Signalverlauf zu sehen.</translation>
    </message>
    <message>
        <source>%1 transponders, %2 to %3. Wheel: zoom, drag: pan, right click: all.</source>
        <translation>%1 Transponder, %2 bis %3. Mausrad: Zoom, Ziehen: Verschieben, Rechtsklick: alles.</translation>
    </message>
    <message>
        <source> %1 undated records left out.</source>
        <translation> %1 Einträge ohne Datum ausgelassen.</translation>
    </message>
    <message>
        <source>the picture could not be made</source>
        <translation>das Bild konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>%1 minimum</source>
        <translation>%1 Minimum</translation>
    </message>
</context>
<context>
    <name>SignalLegend</name>
    <message>
        <source>Show or hide %1</source>
        <translation>%1 zeigen oder verbergen</translation>
    </message>
</context>
<context>
    <name>SmsTestCtrl</name>
    <message>
        <source>SMS test</source>
        <translation>SMS-Test</translation>
    </message>
    <message>
        <source>Phone number:</source>
        <translation>Telefonnummer:</translation>
    </message>
    <message>
        <source>send</source>
        <translation>senden</translation>
    </message>
    <message>
        <source>the unit is not connected</source>
        <translation>das Gerät ist nicht verbunden</translation>
    </message>
    <message>
        <source>SMS test: </source>
        <translation>SMS-Test: </translation>
    </message>
</context>
<context>
    <name>TestPage</name>
    <message>
        <source>Test started</source>
        <translation>Test gestartet</translation>
    </message>
    <message>
        <source>Test succeded</source>
        <translation>Test bestanden</translation>
    </message>
    <message>
        <source>Test failed</source>
        <translation>Test fehlgeschlagen</translation>
    </message>
    <message>
        <source>Plug in the next unit</source>
        <translation>Nächstes Gerät anschließen</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>Run every check again from the first one</source>
        <translation>Alle Prüfungen ab der ersten erneut ausführen</translation>
    </message>
</context>
<context>
    <name>TranspondersGrid</name>
    <message>
        <source>Supply voltage over the coaxial cable (13V or 18V), and eventually 22kHz modulated commands.
Note this voltage function is optional, please ensure your model is equipped with voltage feature, and that the power supply is 12V- 2.5A minimum</source>
        <translation>Versorgungsspannung über das Koaxialkabel (13 V oder 18 V) und gegebenenfalls 22-kHz-modulierte Befehle.
Hinweis: Diese Spannungsfunktion ist optional. Stellen Sie sicher, dass Ihr Modell die Spannungsfunktion hat und das Netzteil mindestens 12 V / 2,5 A liefert.</translation>
    </message>
    <message>
        <source>Supply voltage to the ODU</source>
        <translation>Versorgungsspannung zur ODU</translation>
    </message>
    <message>
        <source>Tune universal</source>
        <translation>Universal abstimmen</translation>
    </message>
    <message>
        <source>Threshold:</source>
        <translation>Schwelle:</translation>
    </message>
    <message>
        <source>Transponder %1, %2: %3</source>
        <translation>Transponder %1, %2: %3</translation>
    </message>
</context>
<context>
    <name>TranspondersModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Transponder
 frequency</source>
        <translation>Transponder-
 frequenz</translation>
    </message>
    <message>
        <source>L-Band/UB
 frequency</source>
        <translation>L-Band/UB-
 Frequenz</translation>
    </message>
    <message>
        <source>Polarization</source>
        <translation>Polarisation</translation>
    </message>
    <message>
        <source>SymbolRate</source>
        <translation>Symbolrate</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>LNB voltage</source>
        <translation>LNB-Spannung</translation>
    </message>
    <message>
        <source>LNB Type</source>
        <translation>LNB-Typ</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Satellit</translation>
    </message>
    <message>
        <source>Userband</source>
        <translation>Userband</translation>
    </message>
    <message>
        <source>min MER [dB]</source>
        <translation>min. MER [dB]</translation>
    </message>
    <message>
        <source>min Level [dBµV]</source>
        <translation>min. Pegel [dBµV]</translation>
    </message>
    <message>
        <source>min SNR [dB]</source>
        <translation>min. SNR [dB]</translation>
    </message>
    <message>
        <source>min LKM [dB]</source>
        <translation>min. LKM [dB]</translation>
    </message>
    <message>
        <source>only a Unicable_I or Unicable_II transponder has a user band.</source>
        <translation>Nur ein Unicable_I- oder Unicable_II-Transponder hat ein Userband.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not taken; enter %2.</source>
        <translation>„%1“ wurde nicht übernommen; geben Sie %2 ein.</translation>
    </message>
    <message>
        <source>the satellite means nothing without a DiSEqC or single-cable LNB type; set the LNB type first.</source>
        <translation>Der Satellit hat ohne DiSEqC- oder Einkabel-LNB-Typ keine Bedeutung; stellen Sie zuerst den LNB-Typ ein.</translation>
    </message>
    <message>
        <source>at most %1 printable ASCII characters, no &quot; or ,</source>
        <translation>höchstens %1 druckbare ASCII-Zeichen, ohne &quot; und ,</translation>
    </message>
    <message>
        <source>a whole number of MHz from 0 to %1</source>
        <translation>eine ganze Zahl in MHz von 0 bis %1</translation>
    </message>
    <message>
        <source>a whole number from 0 to %1</source>
        <translation>eine ganze Zahl von 0 bis %1</translation>
    </message>
    <message>
        <source>1..8 for Unicable_I, 1..32 for Unicable_II</source>
        <translation>1..8 für Unicable_I, 1..32 für Unicable_II</translation>
    </message>
    <message>
        <source>one of SAT_A, SAT_B, SAT_C, SAT_D (SAT_A or SAT_B for Unicable_I)</source>
        <translation>einen der Werte SAT_A, SAT_B, SAT_C, SAT_D (SAT_A oder SAT_B bei Unicable_I)</translation>
    </message>
    <message>
        <source>a number from 0 to %1</source>
        <translation>eine Zahl von 0 bis %1</translation>
    </message>
    <message>
        <source>on or off</source>
        <translation>ein oder aus</translation>
    </message>
    <message>
        <source>one of %1</source>
        <translation>einen der Werte %1</translation>
    </message>
</context>
<context>
    <name>TuneTestCtrl</name>
    <message>
        <source>Tuner test</source>
        <translation>Tuner-Test</translation>
    </message>
</context>
<context>
    <name>UnitChooserDialog</name>
    <message>
        <source>Choose a unit</source>
        <translation>Gerät wählen</translation>
    </message>
    <message>
        <source>%1 units are plugged in. Connect to:</source>
        <translation>%1 Geräte sind angeschlossen. Verbinden mit:</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>USB port</source>
        <translation>USB-Anschluss</translation>
    </message>
    <message>
        <source>(no serial number)</source>
        <translation>(keine Seriennummer)</translation>
    </message>
    <message>
        <source>connect</source>
        <translation>verbinden</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
</context>
<context>
    <name>vestrano::LogTableModel</name>
    <message>
        <source>Event</source>
        <translation>Ereignis</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>Datum/Uhrzeit</translation>
    </message>
    <message>
        <source>Offset time [min]</source>
        <translation>Zeitversatz [min]</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
</context>
<context>
    <name>vestrano::PropertyGrid</name>
    <message>
        <source>MAIN</source>
        <translation>ALLGEMEIN</translation>
    </message>
    <message>
        <source>NETWORK</source>
        <translation>NETZWERK</translation>
    </message>
    <message>
        <source>TRANSPONDERS</source>
        <translation>TRANSPONDER</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
</context>
<context>
    <name>vestrano::PropertyTable</name>
    <message>
        <source>b0: if 1, don&apos;t generate &apos;late monitoring report&apos; i.e. if device was off on time of previous scheduled monitoring
b1: if 1, don&apos;t generate first signal_back report (usually after boot all TPs are tuned and fine)
b2: if 1, don&apos;t &apos;include&apos; monitoring report just after signal_back report
b3: if 1 send monitoring report after all TPs recovered
b[5:4] : various setting for additional monitoring reports when signal goes below threshold
  00 : do not report further notification after signal_below_threshold 
  01 : report once after mon_tp_fail_min, if signal still below threshold 
  10 : report 3 times every mon_tp_fail, and until signal below threshold 
  11 : report every mon_tp_fail, until signal remains below threshold 
</source>
        <translation>b0: wenn 1, keinen „verspäteten Überwachungsbericht“ erzeugen, d. h. wenn das Gerät zum Zeitpunkt der vorigen geplanten Überwachung aus war
b1: wenn 1, keinen ersten signal_back-Bericht erzeugen (nach dem Start sind meist alle TPs abgestimmt und in Ordnung)
b2: wenn 1, direkt nach dem signal_back-Bericht keinen Überwachungsbericht „einschließen“
b3: wenn 1, Überwachungsbericht senden, sobald alle TPs wiederhergestellt sind
b[5:4] : Einstellungen für zusätzliche Überwachungsberichte, wenn das Signal unter die Schwelle fällt
  00 : nach signal_below_threshold nichts weiter melden 
  01 : einmal nach mon_tp_fail_min melden, wenn das Signal noch unter der Schwelle ist 
  10 : 3-mal alle mon_tp_fail melden, solange das Signal unter der Schwelle ist 
  11 : alle mon_tp_fail melden, solange das Signal unter der Schwelle bleibt 
</translation>
    </message>
    <message>
        <source>The string defining SIM operator’s APN settings: APN,USER,PASSWD
Some operators do require APN only, in such case don’t provide any USER &amp; PASSWD strings if not required e.g. “internet” OR “internet,user,passwd”</source>
        <translation>Die APN-Einstellungen des SIM-Anbieters: APN,USER,PASSWD
Manche Anbieter brauchen nur den APN; geben Sie dann USER und PASSWD nicht an, z. B. „internet“ ODER „internet,user,passwd“</translation>
    </message>
    <message>
        <source>Unique ID</source>
        <translation>Eindeutige ID</translation>
    </message>
    <message>
        <source>Unique ID of the product</source>
        <translation>Eindeutige ID des Produkts</translation>
    </message>
    <message>
        <source>Street number</source>
        <translation>Hausnummer</translation>
    </message>
    <message>
        <source>Street</source>
        <translation>Straße</translation>
    </message>
    <message>
        <source>ZIP code</source>
        <translation>PLZ</translation>
    </message>
    <message>
        <source>City name</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Country name</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>The recipient’s phone number (separate by ; if more than one required)</source>
        <translation>Die Telefonnummer des Empfängers (mehrere durch ; trennen)</translation>
    </message>
    <message>
        <source>PIN</source>
        <translation>PIN</translation>
    </message>
    <message>
        <source>The PIN code for SIM card</source>
        <translation>Die PIN der SIM-Karte</translation>
    </message>
    <message>
        <source>GPS latitude</source>
        <translation>GPS-Breite</translation>
    </message>
    <message>
        <source>GPS longitude</source>
        <translation>GPS-Länge</translation>
    </message>
    <message>
        <source>Timezone offset</source>
        <translation>Zeitzonenversatz</translation>
    </message>
    <message>
        <source>Timezone offset in 15 minutes units, valid range &lt;-96,+96&gt;, or -128 - use GSM network time (default)</source>
        <translation>Zeitzonenversatz in Einheiten von 15 Minuten, gültig &lt;-96,+96&gt;, oder -128 - Zeit des GSM-Netzes verwenden (Vorgabe)</translation>
    </message>
    <message>
        <source>APN</source>
        <translation>APN</translation>
    </message>
    <message>
        <source>Remote address</source>
        <translation>Serveradresse</translation>
    </message>
    <message>
        <source>The location of the HTTPS server</source>
        <translation>Der Ort des HTTPS-Servers</translation>
    </message>
    <message>
        <source>Remote port</source>
        <translation>Serverport</translation>
    </message>
    <message>
        <source>The port number to access the HTTPS server e.g. 443</source>
        <translation>Die Portnummer des HTTPS-Servers, z. B. 443</translation>
    </message>
    <message>
        <source>Remote path</source>
        <translation>Serverpfad</translation>
    </message>
    <message>
        <source>Optional path inside remote server.</source>
        <translation>Optionaler Pfad auf dem Server.</translation>
    </message>
    <message>
        <source>Message power-up</source>
        <translation>Einschaltmeldung</translation>
    </message>
    <message>
        <source>Message to be sent on power up of device</source>
        <translation>Meldung, die beim Einschalten des Geräts gesendet wird</translation>
    </message>
    <message>
        <source>Power-up options bit-fields</source>
        <translation>Bitfelder der Einschaltoptionen</translation>
    </message>
    <message>
        <source>Outage minimum threshold</source>
        <translation>Mindestdauer eines Ausfalls</translation>
    </message>
    <message>
        <source>The threshold value of outage(s) duration below which not to generate the power-up reports</source>
        <translation>Dauer von Ausfällen, unter der keine Einschaltberichte erzeugt werden</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Intervall</translation>
    </message>
    <message>
        <source>Time interval to send monitoring data in minutes.</source>
        <translation>Intervall in Minuten, in dem Überwachungsdaten gesendet werden.</translation>
    </message>
    <message>
        <source>Keep alive message</source>
        <translation>Lebenszeichen-Meldung</translation>
    </message>
    <message>
        <source>Monitoring report header</source>
        <translation>Kopf des Überwachungsberichts</translation>
    </message>
    <message>
        <source>Transponder message</source>
        <translation>Transpondermeldung</translation>
    </message>
    <message>
        <source>Message for every TP, you can use %tpnum, %tpname, %tpif, %tpfreq, %tppol</source>
        <translation>Meldung für jeden TP; verwendbar sind %tpnum, %tpname, %tpif, %tpfreq, %tppol</translation>
    </message>
    <message>
        <source>Time base</source>
        <translation>Zeitbasis</translation>
    </message>
    <message>
        <source>The time base 0-1439 in minutes since 00:00AM for monitoring message, otherwise interval periods from power-up.</source>
        <translation>Zeitbasis 0-1439 in Minuten ab 00:00 Uhr für die Überwachungsmeldung, sonst Intervalle ab dem Einschalten.</translation>
    </message>
    <message>
        <source>Delay for tp event</source>
        <translation>Verzögerung für TP-Ereignis</translation>
    </message>
    <message>
        <source>If not 0 the delay in minutes for additional monitoring event after last TP fail report</source>
        <translation>Wenn nicht 0: Verzögerung in Minuten für ein zusätzliches Überwachungsereignis nach der letzten TP-Fehlermeldung</translation>
    </message>
    <message>
        <source>Number of failures</source>
        <translation>Anzahl der Fehler</translation>
    </message>
    <message>
        <source>No. of stable states to consider no signal/signal back</source>
        <translation>Anzahl stabiler Zustände bis „kein Signal“/„Signal zurück“</translation>
    </message>
    <message>
        <source>Signal lost message</source>
        <translation>Meldung „Signal verloren“</translation>
    </message>
    <message>
        <source>Message to be send when no lock on all TPs</source>
        <translation>Meldung, die gesendet wird, wenn kein TP eingerastet ist</translation>
    </message>
    <message>
        <source>Signal back message</source>
        <translation>Meldung „Signal zurück“</translation>
    </message>
    <message>
        <source>Message to be send when locked to all TPs</source>
        <translation>Meldung, die gesendet wird, wenn alle TPs eingerastet sind</translation>
    </message>
    <message>
        <source>Failed TP loops</source>
        <translation>Fehlgeschlagene TP-Durchläufe</translation>
    </message>
    <message>
        <source>Number of failures to lock, before notifying the signal is gone</source>
        <translation>Anzahl fehlgeschlagener Lock-Versuche, bevor der Signalverlust gemeldet wird</translation>
    </message>
    <message>
        <source>Failed TP message header</source>
        <translation>Kopf der TP-Fehlermeldung</translation>
    </message>
    <message>
        <source>The message header to be send to notify TP(s) is not working</source>
        <translation>Der Meldungskopf, der ausgefallene TPs meldet</translation>
    </message>
    <message>
        <source>Failed transponder message</source>
        <translation>Meldung für ausgefallenen Transponder</translation>
    </message>
    <message>
        <source>Message for defective transponder</source>
        <translation>Meldung für einen defekten Transponder</translation>
    </message>
    <message>
        <source>Report all</source>
        <translation>Alle melden</translation>
    </message>
    <message>
        <source>Informs whether all TP should be reported, or only the problematic ones</source>
        <translation>Gibt an, ob alle TPs gemeldet werden oder nur die fehlerhaften</translation>
    </message>
    <message>
        <source>Recovered TP message header</source>
        <translation>Kopf der TP-Wiederkehrmeldung</translation>
    </message>
    <message>
        <source>Message header to be sent to notify recovered TP</source>
        <translation>Meldungskopf, der wiederhergestellte TPs meldet</translation>
    </message>
    <message>
        <source>Recovered transponder message</source>
        <translation>Meldung für wiederhergestellten Transponder</translation>
    </message>
    <message>
        <source>Message for each recovered TP</source>
        <translation>Meldung für jeden wiederhergestellten TP</translation>
    </message>
    <message>
        <source>the ID of the TP list</source>
        <translation>die ID der TP-Liste</translation>
    </message>
    <message>
        <source>Fictive values: LOF1,LOF2,LOSWITCH  [MHz]</source>
        <translation>Fiktive Werte: LOF1,LOF2,LOSWITCH  [MHz]</translation>
    </message>
    <message>
        <source>Tuning time per transponder</source>
        <translation>Abstimmzeit je Transponder</translation>
    </message>
    <message>
        <source>If true, don&apos;t generate &apos;late monitoring report&apos; i.e. if device was off on time of previous scheduled monitoring.</source>
        <translation>Wenn wahr: keinen „verspäteten Überwachungsbericht“ erzeugen, d. h. wenn das Gerät zum Zeitpunkt der vorigen geplanten Überwachung aus war.</translation>
    </message>
    <message>
        <source>If true, don&apos;t generate first signal_back report (usually after boot all TPs are tuned and fine).</source>
        <translation>Wenn wahr: keinen ersten signal_back-Bericht erzeugen (nach dem Start sind meist alle TPs abgestimmt und in Ordnung).</translation>
    </message>
    <message>
        <source>If true, don&apos;t &apos;include&apos; monitoring report just after signal_back report.</source>
        <translation>Wenn wahr: direkt nach dem signal_back-Bericht keinen Überwachungsbericht „einschließen“.</translation>
    </message>
    <message>
        <source>If true send monitoring report after all TPs recovered.</source>
        <translation>Wenn wahr: Überwachungsbericht senden, sobald alle TPs wiederhergestellt sind.</translation>
    </message>
    <message>
        <source>b[5:4] : various setting for additional monitoring reports when signal goes below threshold
  0 : do not report further notification after signal_below_threshold 
  1 : report once after mon_tp_fail_min, if signal still below threshold 
  2 : report 3 times every mon_tp_fail, and until signal below threshold 
  3 : report every mon_tp_fail, until signal remains below threshold 
</source>
        <translation>b[5:4] : Einstellungen für zusätzliche Überwachungsberichte, wenn das Signal unter die Schwelle fällt
  0 : nach signal_below_threshold nichts weiter melden 
  1 : einmal nach mon_tp_fail_min melden, wenn das Signal noch unter der Schwelle ist 
  2 : 3-mal alle mon_tp_fail melden, solange das Signal unter der Schwelle ist 
  3 : alle mon_tp_fail melden, solange das Signal unter der Schwelle bleibt 
</translation>
    </message>
</context>
<context>
    <name>vestrano::UnitLink</name>
    <message>
        <source>Not inserted</source>
        <translation>Nicht eingelegt</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Need PIN</source>
        <translation>PIN nötig</translation>
    </message>
    <message>
        <source>Need PUK</source>
        <translation>PUK nötig</translation>
    </message>
    <message>
        <source>Need PIN2</source>
        <translation>PIN2 nötig</translation>
    </message>
    <message>
        <source>Need PUK2</source>
        <translation>PUK2 nötig</translation>
    </message>
    <message>
        <source>Wrong keys or parameters.</source>
        <translation>Falsche Schlüssel oder Parameter.</translation>
    </message>
    <message>
        <source>Write to device failed.</source>
        <translation>Schreiben ins Gerät fehlgeschlagen.</translation>
    </message>
    <message>
        <source>
The unit may now hold part of the new configuration; write it again.</source>
        <translation>
Das Gerät enthält womöglich einen Teil der neuen Konfiguration; schreiben Sie sie noch einmal.</translation>
    </message>
    <message>
        <source>cannot open it: %1</source>
        <translation>die Datei lässt sich nicht öffnen: %1</translation>
    </message>
    <message>
        <source>not a configuration (a .bin file has 2048 or 1024 bytes)</source>
        <translation>keine Konfiguration (eine .bin-Datei hat 2048 oder 1024 Bytes)</translation>
    </message>
    <message>
        <source>cannot read it: %1</source>
        <translation>die Datei lässt sich nicht lesen: %1</translation>
    </message>
    <message>
        <source>not a usable configuration: offset %1</source>
        <translation>keine brauchbare Konfiguration: Offset %1</translation>
    </message>
    <message>
        <source>no line of it is a known configuration setting</source>
        <translation>keine Zeile der Datei ist eine bekannte Konfigurationseinstellung</translation>
    </message>
    <message>
        <source>a configuration file is named .bin or .txt</source>
        <translation>eine Konfigurationsdatei endet auf .bin oder .txt</translation>
    </message>
    <message>
        <source>the file name ends neither in .bin nor in .txt</source>
        <translation>der Dateiname endet weder auf .bin noch auf .txt</translation>
    </message>
    <message>
        <source>Transponder %1, %2</source>
        <translation>Transponder %1, %2</translation>
    </message>
    <message>
        <source>%1 (and %2 more)</source>
        <translation>%1 (und %2 weitere)</translation>
    </message>
</context>
<context>
    <name>vestrano::ValueGate</name>
    <message>
        <source>phone numbers of an optional + and digits, separated by ;</source>
        <translation>Telefonnummern aus einem optionalen + und Ziffern, getrennt durch ;</translation>
    </message>
    <message>
        <source>4 to 8 digits</source>
        <translation>4 bis 8 Ziffern</translation>
    </message>
    <message>
        <source>a text of printable ASCII characters</source>
        <translation>ein Text aus druckbaren ASCII-Zeichen</translation>
    </message>
    <message>
        <source>a text</source>
        <translation>ein Text</translation>
    </message>
    <message>
        <source>true or false</source>
        <translation>true oder false</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 oder %2</translation>
    </message>
    <message>
        <source>three numbers %1</source>
        <translation>drei Zahlen %1</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is not %3</source>
        <translation>%1: „%2“ ist ungültig, erwartet: %3</translation>
    </message>
    <message>
        <source>three numbers separated by commas</source>
        <translation>drei durch Kommas getrennte Zahlen</translation>
    </message>
    <message>
        <source>a whole number</source>
        <translation>eine ganze Zahl</translation>
    </message>
    <message>
        <source>PIN: a SIM PIN is 4 to 8 digits</source>
        <translation>PIN: Eine SIM-PIN hat 4 bis 8 Ziffern</translation>
    </message>
    <message>
        <source>%1: the character &apos;%2&apos; cannot be stored (the unit keeps ASCII characters only)</source>
        <translation>%1: Das Zeichen „%2“ kann nicht gespeichert werden (das Gerät speichert nur ASCII-Zeichen)</translation>
    </message>
    <message>
        <source>%1: unknown placeholder %%2 (the keyword lists show the known ones)</source>
        <translation>%1: unbekannter Platzhalter %%2 (die Schlüsselwortlisten zeigen die bekannten)</translation>
    </message>
    <message>
        <source>%1: the text takes %2 bytes in the unit, at most %3 fit (%4 too many)</source>
        <translation>%1: Der Text belegt im Gerät %2 Bytes, höchstens %3 passen (%4 zu viel)</translation>
    </message>
    <message>
        <source>%1: a double quote cannot be stored (a .txt file quotes its texts)</source>
        <translation>%1: Ein doppeltes Anführungszeichen kann nicht gespeichert werden (eine .txt-Datei setzt ihre Texte in Anführungszeichen)</translation>
    </message>
    <message>
        <source>%1: the text would not read back the same (a \x00 byte ends a text)</source>
        <translation>%1: Der Text würde nicht gleich zurückgelesen (ein \x00-Byte beendet einen Text)</translation>
    </message>
    <message>
        <source>%1: only printable characters can be sent to the modem (no control characters, no placeholders)</source>
        <translation>%1: An das Modem können nur druckbare Zeichen gesendet werden (keine Steuerzeichen, keine Platzhalter)</translation>
    </message>
    <message>
        <source>%1: %2 is out of range (%3)</source>
        <translation>%1: %2 liegt außerhalb des gültigen Bereichs (%3)</translation>
    </message>
    <message>
        <source>the general settings need %1 bytes, the unit&apos;s sector holds %2 (%3 too many)</source>
        <translation>die allgemeinen Einstellungen benötigen %1 Bytes, der Sektor des Geräts fasst %2 (%3 zu viel)</translation>
    </message>
    <message>
        <source>at most %1 characters (&quot;%2&quot; has %3)</source>
        <translation>höchstens %1 Zeichen („%2“ hat %3)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be stored (printable ASCII characters only)</source>
        <translation>„%1“ kann nicht gespeichert werden (nur druckbare ASCII-Zeichen)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be stored (a .txt file quotes the name and separates fields with commas)</source>
        <translation>„%1“ kann nicht gespeichert werden (eine .txt-Datei setzt den Namen in Anführungszeichen und trennt Felder mit Kommas)</translation>
    </message>
    <message>
        <source>frequency: %1 is out of range (0..%2 MHz)</source>
        <translation>frequency: %1 liegt außerhalb des gültigen Bereichs (0..%2 MHz)</translation>
    </message>
    <message>
        <source>lband: %1 is out of range (1..%2 MHz)</source>
        <translation>lband: %1 liegt außerhalb des gültigen Bereichs (1..%2 MHz)</translation>
    </message>
    <message>
        <source>symbol_rate: %1 is out of range (0..%2)</source>
        <translation>symbol_rate: %1 liegt außerhalb des gültigen Bereichs (0..%2)</translation>
    </message>
    <message>
        <source>%1: the entry runs past the end of the general sector</source>
        <translation>%1: Der Eintrag reicht über das Ende des allgemeinen Sektors hinaus</translation>
    </message>
    <message>
        <source>%1: unknown key %2</source>
        <translation>%1: unbekannter Schlüssel %2</translation>
    </message>
    <message>
        <source>%1: the text of %2 does not end with a NUL byte</source>
        <translation>%1: Der Text von %2 endet nicht mit einem NUL-Byte</translation>
    </message>
    <message>
        <source>%1: %2 has %3 value bytes, %4 expected</source>
        <translation>%1: %2 hat %3 Wertbytes, erwartet %4</translation>
    </message>
    <message>
        <source>transponder %1</source>
        <translation>Transponder %1</translation>
    </message>
    <message>
        <source>%1: %2: the name holds the byte %3</source>
        <translation>%1: %2: Der Name enthält das Byte %3</translation>
    </message>
    <message>
        <source>%1: %2: L-band frequency %3 is above %4 MHz</source>
        <translation>%1: %2: L-Band-Frequenz %3 liegt über %4 MHz</translation>
    </message>
    <message>
        <source>%1: %2: transponder frequency %3 is out of range</source>
        <translation>%1: %2: Transponderfrequenz %3 liegt außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>%1: %2: symbol rate %3 is out of range</source>
        <translation>%1: %2: Symbolrate %3 liegt außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>%1: %2: %3 command bytes, at most %4</source>
        <translation>%1: %2: %3 Befehlsbytes, höchstens %4</translation>
    </message>
    <message>
        <source>Unicable_I: the tuning word %1 (user band %2 MHz, IF %3 MHz) is outside 0..%4</source>
        <translation>Unicable_I: Das Abstimmwort %1 (Userband %2 MHz, ZF %3 MHz) liegt außerhalb von 0..%4</translation>
    </message>
    <message>
        <source>Unicable_II: the intermediate frequency %1 MHz is outside %2..%3 MHz</source>
        <translation>Unicable_II: Die Zwischenfrequenz %1 MHz liegt außerhalb von %2..%3 MHz</translation>
    </message>
</context>
<context>
    <name>vestrano::station</name>
    <message>
        <source>USB connection</source>
        <translation>USB-Verbindung</translation>
    </message>
    <message>
        <source>Bootloader and firmware versions</source>
        <translation>Bootloader- und Firmware-Versionen</translation>
    </message>
    <message>
        <source>Flash write and read</source>
        <translation>Flash schreiben und lesen</translation>
    </message>
    <message>
        <source>Communication with 2G/3G</source>
        <translation>Kommunikation mit 2G/3G</translation>
    </message>
    <message>
        <source>Communication with tuner/demodulator</source>
        <translation>Kommunikation mit Tuner/Demodulator</translation>
    </message>
    <message>
        <source>Voltage levels</source>
        <translation>Spannungspegel</translation>
    </message>
    <message>
        <source>Do you see green LED above red LED ?</source>
        <translation>Sehen Sie die grüne LED über der roten LED?</translation>
    </message>
    <message>
        <source>Do you see red LED above green LED ?</source>
        <translation>Sehen Sie die rote LED über der grünen LED?</translation>
    </message>
    <message>
        <source>Do you see both LEDs off ?</source>
        <translation>Sind beide LEDs aus?</translation>
    </message>
    <message>
        <source>no phone number</source>
        <translation>keine Telefonnummer</translation>
    </message>
    <message>
        <source>not a phone number (up to 20 digits, a leading + allowed)</source>
        <translation>keine Telefonnummer (bis zu 20 Ziffern, ein führendes + erlaubt)</translation>
    </message>
    <message>
        <source>no SIM card in the unit</source>
        <translation>keine SIM-Karte im Gerät</translation>
    </message>
    <message>
        <source>the SIM needs its PIN (SIM menu)</source>
        <translation>die SIM braucht ihre PIN (Menü SIM)</translation>
    </message>
    <message>
        <source>the SIM is blocked and needs its PUK</source>
        <translation>die SIM ist gesperrt und braucht ihre PUK</translation>
    </message>
    <message>
        <source>the SIM needs its PIN2 or PUK2</source>
        <translation>die SIM braucht ihre PIN2 oder PUK2</translation>
    </message>
    <message>
        <source>the modem did not confirm the SMS</source>
        <translation>das Modem hat die SMS nicht bestätigt</translation>
    </message>
    <message>
        <source>the modem does not answer</source>
        <translation>das Modem antwortet nicht</translation>
    </message>
    <message>
        <source>Tune %1</source>
        <translation>Abstimmen auf %1</translation>
    </message>
    <message>
        <source>Tuned %1, signal %2 dbm</source>
        <translation>Abgestimmt auf %1, Signal %2 dbm</translation>
    </message>
</context>
</TS>
