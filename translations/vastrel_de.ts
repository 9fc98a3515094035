<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutDialog</name>
    <message>
        <location filename="../src/ui/qml/AboutDialog.qml" line="+12"/>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+12"/>
        <source>Vastrel Studio</source>
        <translation>Vastrel Studio</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Finds and removes disk space that tools and the system rebuild on their own: caches, build products, logs and the Trash. Nothing is deleted until you ask for it.</source>
        <translation>Findet und entfernt Speicherplatz, den Werkzeuge und das System von selbst neu aufbauen: Caches, Build-Produkte, Protokolle und den Papierkorb. Nichts wird gelöscht, bevor Sie es verlangen.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Licence: %1</source>
        <translation>Lizenz: %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>AccessPrompt</name>
    <message>
        <location filename="../src/ui/qml/AccessPrompt.qml" line="+37"/>
        <source>One-time permission</source>
        <translation>Einmalige Erlaubnis</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>macOS keeps apps out of your files until you say so. Grant Vastrel access to your home folder once and it can find and remove junk in Xcode, developer tools and system caches.</source>
        <translation>macOS hält Apps von Ihren Dateien fern, bis Sie es erlauben. Gewähren Sie Vastrel einmal Zugriff auf Ihren persönlichen Ordner, dann kann es Datenmüll in Xcode, Entwicklerwerkzeugen und System-Caches finden und entfernen.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Grant Access…</source>
        <translation>Zugriff gewähren…</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Nothing is deleted until you press Free Up. You can revoke access any time in System Settings › Privacy &amp; Security › Files and Folders.</source>
        <translation>Nichts wird gelöscht, bevor Sie auf „Freigeben“ drücken. Den Zugriff können Sie jederzeit in den Systemeinstellungen › Datenschutz &amp; Sicherheit › Dateien und Ordner widerrufen.</translation>
    </message>
</context>
<context>
    <name>AdvancedPane</name>
    <message>
        <location filename="../src/ui/qml/AdvancedPane.qml" line="+43"/>
        <source>%1 of %2 selected</source>
        <translation>%1 von %2 ausgewählt</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Select all</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>None</source>
        <translation>Keine</translation>
    </message>
</context>
<context>
    <name>BrowserPanel</name>
    <message>
        <location filename="../src/ui/qml/BrowserPanel.qml" line="+44"/>
        <source>Browsers</source>
        <translation>Browser</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Clean</source>
        <translation>Sauber</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Empties Safari, Chrome, Brave, Edge, Arc, Firefox, Opera and Vivaldi caches. Logins and bookmarks are untouched.</source>
        <translation>Leert die Caches von Safari, Chrome, Brave, Edge, Arc, Firefox, Opera und Vivaldi. Anmeldungen und Lesezeichen bleiben unberührt.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Clearing…</source>
        <translation>Wird geleert…</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Clear Browser Caches</source>
        <translation>Browser-Caches leeren</translation>
    </message>
</context>
<context>
    <name>CategoryRow</name>
    <message>
        <location filename="../src/ui/qml/CategoryRow.qml" line="+40"/>
        <source>selected</source>
        <translation>ausgewählt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>not selected</source>
        <translation>nicht ausgewählt</translation>
    </message>
    <message>
        <location line="+74"/>
        <source>CAUTION</source>
        <translation>VORSICHT</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>PASSWORD</source>
        <translation>PASSWORT</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>ADVANCED</source>
        <translation>ERWEITERT</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Show in File Manager</source>
        <translation>In der Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Clean only this</source>
        <translation>Nur dies bereinigen</translation>
    </message>
</context>
<context>
    <name>DiskGauge</name>
    <message>
        <location filename="../src/ui/qml/DiskGauge.qml" line="+193"/>
        <source>free of %1</source>
        <translation>frei von %1</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Nothing to free</source>
        <translation>Nichts freizugeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 ready to free</source>
        <translation>%1 bereit zum Freigeben</translation>
    </message>
</context>
<context>
    <name>FreeUpButton</name>
    <message>
        <location filename="../src/ui/qml/FreeUpButton.qml" line="+14"/>
        <source>Cleaning…</source>
        <translation>Wird bereinigt…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Free Up %1</source>
        <translation>%1 freigeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nothing to free</source>
        <translation>Nichts freizugeben</translation>
    </message>
</context>
<context>
    <name>FullDiskAccessBanner</name>
    <message>
        <location filename="../src/ui/qml/FullDiskAccessBanner.qml" line="+37"/>
        <source>Full Disk Access is off</source>
        <translation>Festplattenvollzugriff ist aus</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Safari, Mail and iPhone backup caches stay hidden until you allow Vastrel Studio in System Settings. Everything else works now.</source>
        <translation>Safari-, Mail- und iPhone-Backup-Caches bleiben verborgen, bis Sie Vastrel Studio in den Systemeinstellungen erlauben. Alles andere funktioniert schon jetzt.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Open System Settings</source>
        <translation>Systemeinstellungen öffnen</translation>
    </message>
    <message>
        <location line="+11"/>
        <location line="+2"/>
        <source>Check again</source>
        <translation>Erneut prüfen</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <location filename="../src/ui/qml/Main.qml" line="+10"/>
        <source>Vastrel Studio</source>
        <translation>Vastrel Studio</translation>
    </message>
</context>
<context>
    <name>MainPane</name>
    <message>
        <location filename="../src/ui/qml/MainPane.qml" line="+27"/>
        <source>What to clean</source>
        <translation>Was bereinigt wird</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>One-click clean</source>
        <translation>Mit einem Klick bereinigen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Scanning your Mac…</source>
        <translation>Ihr Mac wird durchsucht…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 of junk found</source>
        <translation>%1 Datenmüll gefunden</translation>
    </message>
</context>
<context>
    <name>ModePicker</name>
    <message>
        <location filename="../src/ui/qml/ModePicker.qml" line="+20"/>
        <source>Normal cleans only what is always safe. Advanced lets you pick.</source>
        <translation>„Normal“ bereinigt nur, was immer sicher ist. „Erweitert“ lässt Sie wählen.</translation>
    </message>
</context>
<context>
    <name>NormalPane</name>
    <message>
        <location filename="../src/ui/qml/NormalPane.qml" line="+50"/>
        <source>Included in a normal clean</source>
        <translation>In einer normalen Bereinigung enthalten</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Archives, simulator data and anything marked CAUTION are never touched in Normal mode. Switch to Advanced to pick them yourself.</source>
        <translation>Archive, Simulatordaten und alles mit VORSICHT bleiben im Modus „Normal“ stets unberührt. Wechseln Sie zu „Erweitert“, um sie selbst auszuwählen.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../src/state/access_manager.cpp" line="+36"/>
        <source>Allow Vastrel to clean your Mac</source>
        <translation>Vastrel erlauben, Ihren Mac zu bereinigen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Your home folder is already selected. Click “Grant Access” so Vastrel can find and remove junk inside it. macOS may then ask about a few folders — once.</source>
        <translation>Ihr persönlicher Ordner ist bereits ausgewählt. Klicken Sie auf „Zugriff gewähren“, damit Vastrel darin Datenmüll finden und entfernen kann. macOS fragt danach eventuell nach einigen Ordnern – nur einmal.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Grant Access</source>
        <translation>Zugriff gewähren</translation>
    </message>
</context>
<context>
    <name>RAMPanel</name>
    <message>
        <location filename="../src/ui/qml/RAMPanel.qml" line="+44"/>
        <location line="+25"/>
        <source>Memory</source>
        <translation>Arbeitsspeicher</translation>
    </message>
    <message>
        <location line="-12"/>
        <source>%1 used</source>
        <translation>%1 belegt</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Free RAM</source>
        <translation>RAM freigeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Releasing…</source>
        <translation>Wird freigegeben…</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Purging…</source>
        <translation>Wird geleert…</translation>
    </message>
</context>
<context>
    <name>RescanButton</name>
    <message>
        <location filename="../src/ui/qml/RescanButton.qml" line="+10"/>
        <source>Scanning…</source>
        <translation>Suche läuft…</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Rescan</source>
        <translation>Erneut suchen</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <location filename="../src/ui/qml/Sidebar.qml" line="+30"/>
        <source>STUDIO EDITION</source>
        <translation>STUDIO-EDITION</translation>
    </message>
</context>
<context>
    <name>SizeLabel</name>
    <message>
        <location filename="../src/ui/qml/SizeLabel.qml" line="+16"/>
        <source>%1 item</source>
        <translation>%1 Objekt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 items</source>
        <translation>%1 Objekte</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Measuring…</source>
        <translation>Wird gemessen…</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+57"/>
        <source>Clean</source>
        <translation>Sauber</translation>
    </message>
</context>
<context>
    <name>SkeletonBar</name>
    <message>
        <location filename="../src/ui/qml/SkeletonBar.qml" line="+11"/>
        <source>Measuring…</source>
        <translation>Wird gemessen…</translation>
    </message>
</context>
<context>
    <name>Spinner</name>
    <message>
        <location filename="../src/ui/qml/Spinner.qml" line="+13"/>
        <source>In progress</source>
        <translation>In Arbeit</translation>
    </message>
</context>
<context>
    <name>StudioMenuBar</name>
    <message>
        <location filename="../src/ui/qml/StudioMenuBar.qml" line="+23"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Show %1</source>
        <translation>%1 zeigen</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+70"/>
        <source>Vastrel Studio</source>
        <translation>Vastrel Studio</translation>
    </message>
    <message>
        <location line="-63"/>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Clean</source>
        <translation>Bereinigen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Rescan</source>
        <translation>Erneut suchen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Free Up</source>
        <translation>Freigeben</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Free RAM</source>
        <translation>RAM freigeben</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Toggle Advanced Mode</source>
        <translation>Erweiterten Modus umschalten</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Access</source>
        <translation>Zugriff</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Full Disk Access…</source>
        <translation>Festplattenvollzugriff…</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
</context>
<context>
    <name>SummaryCard</name>
    <message>
        <location filename="../src/ui/qml/SummaryCard.qml" line="+8"/>
        <source>Looking around…</source>
        <translation>Wird durchsucht…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 can go right now</source>
        <translation>%1 können sofort weg</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Your Mac is already clean</source>
        <translation>Ihr Mac ist bereits sauber</translation>
    </message>
    <message>
        <location line="+91"/>
        <source>Only caches and build products that macOS, Xcode and your package managers rebuild on their own. Nothing you made by hand.</source>
        <translation>Nur Caches und Build-Produkte, die macOS, Xcode und Ihre Paketverwaltungen von selbst neu aufbauen. Nichts, was Sie von Hand erstellt haben.</translation>
    </message>
</context>
<context>
    <name>SystemTrashIcon</name>
    <message>
        <location filename="../src/ui/qml/SystemTrashIcon.qml" line="+11"/>
        <source>Trash with items</source>
        <translation>Papierkorb mit Objekten</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Empty Trash</source>
        <translation>Leerer Papierkorb</translation>
    </message>
</context>
<context>
    <name>vastrel</name>
    <message>
        <location filename="../src/state/result_texts.cpp" line="+36"/>
        <source>Freed </source>
        <translation>Freigegeben: </translation>
    </message>
    <message>
        <location line="+3"/>
        <source> item</source>
        <translation> Objekt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source> items</source>
        <translation> Objekte</translation>
    </message>
    <message>
        <location line="+0"/>
        <source> skipped</source>
        <translation> übersprungen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source> categor</source>
        <translation> Kategori</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>y</source>
        <translation>e</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ies</source>
        <translation>en</translation>
    </message>
    <message>
        <location line="+0"/>
        <source> cleaned.</source>
        <translation> bereinigt.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>was</source>
        <translation>war</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>were</source>
        <translation>waren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> open, so a little cache was locked. Quit and run again for a full clean.</source>
        <translation> geöffnet, daher war etwas Cache gesperrt. Beenden und erneut ausführen für eine vollständige Bereinigung.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>RAM not freed</source>
        <translation>RAM nicht freigegeben</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>RAM freed</source>
        <translation>RAM freigegeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> released. </source>
        <translation> freigegeben. </translation>
    </message>
    <message>
        <location line="+0"/>
        <source> now available.</source>
        <translation> jetzt verfügbar.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>One-time macOS questions</source>
        <translation>Einmalige Fragen von macOS</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>macOS will ask about a few folders. Click Allow on each so Vastrel can clean there. It only asks once.</source>
        <translation>macOS fragt nach einigen Ordnern. Klicken Sie jeweils auf „Erlauben“, damit Vastrel dort bereinigen kann. Es fragt nur einmal.</translation>
    </message>
</context>
</TS>
