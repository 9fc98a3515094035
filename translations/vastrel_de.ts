<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutDialog</name>
    <message>
        <location filename="../src/ui/qml/AboutDialog.qml" line="+13"/>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+11"/>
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
        <location filename="../src/ui/qml/AccessPrompt.qml" line="+38"/>
        <source>One-time permission</source>
        <translation>Einmalige Erlaubnis</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Grant Access…</source>
        <translation>Zugriff gewähren…</translation>
    </message>
</context>
<context>
    <name>AdvancedPane</name>
    <message>
        <location filename="../src/ui/qml/AdvancedPane.qml" line="+76"/>
        <source>%1 of %2 selected</source>
        <translation>%1 von %2 ausgewählt</translation>
    </message>
    <message>
        <location line="+12"/>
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
    <name>BackgroundJobs</name>
    <message>
        <location filename="../src/state/background.cpp" line="+78"/>
        <source>An unexpected error occurred.</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten.</translation>
    </message>
</context>
<context>
    <name>BrowserPanel</name>
    <message>
        <location filename="../src/ui/qml/BrowserPanel.qml" line="+46"/>
        <source>Browsers</source>
        <translation>Browser</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Clean</source>
        <translation>Sauber</translation>
    </message>
    <message>
        <location line="+23"/>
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
    <name>Bytes</name>
    <message>
        <location filename="../src/state/result_texts.cpp" line="+15"/>
        <source>Zero KB</source>
        <translation>Null KB</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>%1 KB</source>
        <extracomment>A size: the number, then the unit (KB, MB or GB)</extracomment>
        <translation>%1 KB</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
</context>
<context>
    <name>Catalogue</name>
    <message>
        <location filename="../build/dev/src/state/catalogue_texts.cpp" line="+3"/>
        <source>Xcode</source>
        <extracomment>Title of a group of categories</extracomment>
        <translation>Xcode</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Developer Tools</source>
        <extracomment>Title of a group of categories</extracomment>
        <translation>Entwicklerwerkzeuge</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>System</source>
        <extracomment>Title of a group of categories</extracomment>
        <translation>System</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Deep Clean</source>
        <extracomment>Title of a group of categories</extracomment>
        <translation>Tiefenreinigung</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>DerivedData</source>
        <extracomment>Name of the category derived</extracomment>
        <translation>DerivedData</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Intermediate build products, indexes and module caches. Rebuilt on next build.</source>
        <extracomment>What the category derived (DerivedData) removes</extracomment>
        <translation>Build-Zwischenprodukte, Indizes und Modul-Caches. Werden beim nächsten Build neu erstellt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Device Support</source>
        <extracomment>Name of the category devicesupport</extracomment>
        <translation>Device Support</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Symbols copied from every iPhone, iPad, Watch and Apple TV you ever plugged in. Re-copied when needed.</source>
        <extracomment>What the category devicesupport (Device Support) removes</extracomment>
        <translation>Symbole, kopiert von jedem iPhone, iPad, jeder Watch und jedem Apple TV, die Sie je angeschlossen haben. Werden bei Bedarf neu kopiert.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Archives</source>
        <extracomment>Name of the category archives</extracomment>
        <translation>Archive</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Old .xcarchive bundles. Keep the ones you shipped to the App Store if you need crash symbolication.</source>
        <extracomment>What the category archives (Archives) removes</extracomment>
        <translation>Alte .xcarchive-Bundles. Behalten Sie die im App Store veröffentlichten, wenn Sie Absturzberichte symbolisieren müssen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Xcode Caches &amp; Previews</source>
        <extracomment>Name of the category xcodecaches</extracomment>
        <translation>Xcode-Caches &amp; Vorschauen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Xcode&apos;s own cache folder and SwiftUI preview builds.</source>
        <extracomment>What the category xcodecaches (Xcode Caches &amp; Previews) removes</extracomment>
        <translation>Der Cache-Ordner von Xcode selbst und die Builds der SwiftUI-Vorschauen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Simulator Caches &amp; Logs</source>
        <extracomment>Name of the category simcaches</extracomment>
        <translation>Simulator-Caches &amp; Protokolle</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>CoreSimulator caches and simulator log files.</source>
        <extracomment>What the category simcaches (Simulator Caches &amp; Logs) removes</extracomment>
        <translation>CoreSimulator-Caches und Protokolldateien der Simulatoren.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unavailable Simulators</source>
        <extracomment>Name of the category unavailablesims</extracomment>
        <translation>Nicht verfügbare Simulatoren</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Simulators whose runtime was removed by an Xcode update. Dead weight.</source>
        <extracomment>What the category unavailablesims (Unavailable Simulators) removes</extracomment>
        <translation>Simulatoren, deren Laufzeit ein Xcode-Update entfernt hat. Toter Ballast.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Erase All Simulators</source>
        <extracomment>Name of the category eraseallsims</extracomment>
        <translation>Alle Simulatoren zurücksetzen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Wipes installed apps and data from every simulator. The simulators themselves stay.</source>
        <extracomment>What the category eraseallsims (Erase All Simulators) removes</extracomment>
        <translation>Löscht installierte Apps und Daten aus allen Simulatoren. Die Simulatoren selbst bleiben.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unused Simulator Runtimes</source>
        <extracomment>Name of the category runtimes</extracomment>
        <translation>Unbenutzte Simulator-Laufzeiten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Downloaded iOS/watchOS/tvOS simulator runtimes that no simulator uses any more. Around 8 GB each.</source>
        <extracomment>What the category runtimes (Unused Simulator Runtimes) removes</extracomment>
        <translation>Heruntergeladene iOS-/watchOS-/tvOS-Simulator-Laufzeiten, die kein Simulator mehr nutzt. Je etwa 8 GB.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Swift Package Caches</source>
        <extracomment>Name of the category swiftpm</extracomment>
        <translation>Swift-Paket-Caches</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cloned package repositories and manifests cached by SwiftPM. Re-fetched on resolve.</source>
        <extracomment>What the category swiftpm (Swift Package Caches) removes</extracomment>
        <translation>Von SwiftPM zwischengespeicherte Paket-Repositorys und Manifeste. Werden beim Auflösen neu geladen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Gradle Caches</source>
        <extracomment>Name of the category gradle</extracomment>
        <translation>Gradle-Caches</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Android dependency and build caches (~/.gradle). Re-downloaded on next build.</source>
        <extracomment>What the category gradle (Gradle Caches) removes</extracomment>
        <translation>Android-Abhängigkeits- und Build-Caches (~/.gradle). Werden beim nächsten Build neu heruntergeladen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Android Emulators &amp; System Images</source>
        <extracomment>Name of the category android</extracomment>
        <translation>Android-Emulatoren &amp; System-Images</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>AVD virtual devices and the system images they boot from. Re-create them in Android Studio&apos;s Device Manager.</source>
        <extracomment>What the category android (Android Emulators &amp; System Images) removes</extracomment>
        <translation>Virtuelle AVD-Geräte und die System-Images, von denen sie starten. Im Device Manager von Android Studio neu anlegen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Tool Caches (~/.cache)</source>
        <extracomment>Name of the category dotcache</extracomment>
        <translation>Werkzeug-Caches (~/.cache)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The shared cache folder used by CLI tools — Codex, Puppeteer, Hugging Face, uv, and friends.</source>
        <extracomment>What the category dotcache (Tool Caches (~/.cache)) removes</extracomment>
        <translation>Der gemeinsame Cache-Ordner der Kommandozeilenwerkzeuge — Codex, Puppeteer, Hugging Face, uv und weitere.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Project Build Folders</source>
        <extracomment>Name of the category buildfolders</extracomment>
        <translation>Build-Ordner in Projekten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>node_modules, Pods, .build, .venv, __pycache__, .next and Gradle/Cargo build output inside your project folders. Reinstall or rebuild to get them back.</source>
        <extracomment>What the category buildfolders (Project Build Folders) removes</extracomment>
        <translation>node_modules, Pods, .build, .venv, __pycache__, .next und Build-Ausgaben von Gradle/Cargo in Ihren Projektordnern. Neu installieren oder neu bauen, um sie zurückzubekommen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>npm / pnpm / Yarn</source>
        <extracomment>Name of the category npm</extracomment>
        <translation>npm / pnpm / Yarn</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Package manager download caches. Safe — every install re-fetches what it needs.</source>
        <extracomment>What the category npm (npm / pnpm / Yarn) removes</extracomment>
        <translation>Download-Caches der Paketverwaltungen. Sicher — jede Installation lädt neu, was sie braucht.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Homebrew Downloads</source>
        <extracomment>Name of the category brew</extracomment>
        <translation>Homebrew-Downloads</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Bottle and formula downloads kept by Homebrew.</source>
        <extracomment>What the category brew (Homebrew Downloads) removes</extracomment>
        <translation>Von Homebrew aufbewahrte Bottle- und Formula-Downloads.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>pip &amp; CocoaPods</source>
        <extracomment>Name of the category pip</extracomment>
        <translation>pip &amp; CocoaPods</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>pip</source>
        <extracomment>Name of the category pip</extracomment>
        <translation>pip</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Python wheel cache and CocoaPods spec/pod cache.</source>
        <extracomment>What the category pip (pip &amp; CocoaPods) removes</extracomment>
        <translation>Python-Wheel-Cache und Podbeschreibungs- und Pod-Cache von CocoaPods.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>User Caches</source>
        <extracomment>Name of the category usercaches</extracomment>
        <translation>Benutzer-Caches</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>~/Library/Caches for every app. Apps rebuild these silently. Excludes the developer caches listed above.</source>
        <extracomment>What the category usercaches (User Caches) removes</extracomment>
        <translation>~/Library/Caches aller Apps. Apps bauen sie unbemerkt neu auf. Ohne die oben aufgeführten Entwickler-Caches.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Browser Caches</source>
        <extracomment>Name of the category browsers</extracomment>
        <translation>Browser-Caches</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cached pages, images and scripts kept by Safari, Chrome, Brave, Edge, Arc, Firefox, Opera and Vivaldi. Sites reload fresh; logins and bookmarks stay. Best with browsers closed.</source>
        <extracomment>What the category browsers (Browser Caches) removes</extracomment>
        <translation>Zwischengespeicherte Seiten, Bilder und Skripte von Safari, Chrome, Brave, Edge, Arc, Firefox, Opera und Vivaldi. Websites laden frisch; Anmeldungen und Lesezeichen bleiben. Am besten bei geschlossenen Browsern.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>App Caches (Electron)</source>
        <extracomment>Name of the category electron</extracomment>
        <translation>App-Caches (Electron)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cache, Code Cache and GPU cache folders kept by apps like Claude, Slack, Discord, VS Code and Cursor.</source>
        <extracomment>What the category electron (App Caches (Electron)) removes</extracomment>
        <translation>Cache-, Code-Cache- und GPU-Cache-Ordner von Apps wie Claude, Slack, Discord, VS Code und Cursor.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Installers in Downloads</source>
        <extracomment>Name of the category installers</extracomment>
        <translation>Installationsdateien in Downloads</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Disk images, packages, archives and app installers (.dmg .pkg .zip .xip .ipa .apk .iso) sitting in Downloads.</source>
        <extracomment>What the category installers (Installers in Downloads) removes</extracomment>
        <translation>Image-Dateien, Pakete, Archive und App-Installer (.dmg .pkg .zip .xip .ipa .apk .iso) im Ordner Downloads.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>iPhone &amp; iPad Backups</source>
        <extracomment>Name of the category iosbackups</extracomment>
        <translation>iPhone- &amp; iPad-Backups</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Local device backups made by Finder. Only remove them if you back up to iCloud too.</source>
        <extracomment>What the category iosbackups (iPhone &amp; iPad Backups) removes</extracomment>
        <translation>Lokale Gerätebackups des Finders. Nur entfernen, wenn Sie auch in iCloud sichern.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Mail Attachments Cache</source>
        <extracomment>Name of the category maildownloads</extracomment>
        <translation>Cache für Mail-Anhänge</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Attachments Apple Mail has opened or quick-looked. Mail re-downloads them from the server.</source>
        <extracomment>What the category maildownloads (Mail Attachments Cache) removes</extracomment>
        <translation>Anhänge, die Apple Mail geöffnet oder in der Vorschau gezeigt hat. Mail lädt sie erneut vom Server.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>User Logs</source>
        <extracomment>Name of the category logs</extracomment>
        <translation>Benutzerprotokolle</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Diagnostic and crash logs under ~/Library/Logs.</source>
        <extracomment>What the category logs (User Logs) removes</extracomment>
        <translation>Diagnose- und Absturzprotokolle unter ~/Library/Logs.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Trash</source>
        <extracomment>Name of the category trash</extracomment>
        <translation>Papierkorb</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Empties the Trash for your user.</source>
        <extracomment>What the category trash (Trash) removes</extracomment>
        <translation>Leert den Papierkorb Ihres Benutzers.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>System Cache Folder</source>
        <extracomment>Name of the category darwincache</extracomment>
        <translation>System-Cache-Ordner</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The per-user cache macOS keeps outside your home folder (/var/folders/…/C): Instruments, clang, Metal and app helper caches. Apps rebuild it. The sandbox cannot see this folder.</source>
        <extracomment>What the category darwincache (System Cache Folder) removes</extracomment>
        <translation>Der Benutzer-Cache, den macOS außerhalb Ihres persönlichen Ordners führt (/var/folders/…/C): Caches von Instruments, clang, Metal und App-Hilfsprogrammen. Apps bauen ihn neu auf. Die Sandbox sieht diesen Ordner nicht.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Trash on External Disks</source>
        <extracomment>Name of the category externaltrash</extracomment>
        <translation>Externe Papierkörbe</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Items you trashed on USB drives and external disks. They stay on the drive until it is emptied from that drive.</source>
        <extracomment>What the category externaltrash (Trash on External Disks) removes</extracomment>
        <translation>Objekte, die Sie auf USB-Sticks und externen Laufwerken in den Papierkorb gelegt haben. Sie bleiben auf dem Laufwerk, bis er dort geleert wird.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Temporary Items</source>
        <extracomment>Name of the category darwintemp</extracomment>
        <translation>Temporäre Objekte</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Temporary files older than a day in the per-user temp folder (/var/folders/…/T). Anything an app touched today is left alone.</source>
        <extracomment>What the category darwintemp (Temporary Items) removes</extracomment>
        <translation>Temporäre Dateien, älter als einen Tag, im temporären Ordner des Benutzers (/var/folders/…/T). Was eine App heute benutzt hat, bleibt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Shared System Caches</source>
        <extracomment>Name of the category syscaches</extracomment>
        <translation>Gemeinsame System-Caches</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>/Library/Caches, shared by every user on this Mac. Owned by the system, so macOS asks for your password once.</source>
        <extracomment>What the category syscaches (Shared System Caches) removes</extracomment>
        <translation>/Library/Caches, geteilt von allen Benutzern dieses Macs. Gehört dem System, daher fragt macOS einmal nach Ihrem Passwort.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>System Logs &amp; Diagnostics</source>
        <extracomment>Name of the category syslogs</extracomment>
        <translation>Systemprotokolle &amp; Diagnosedaten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Crash reports and diagnostics in /Library/Logs plus rotated system logs in /var/log. Live logs are kept. Needs your password.</source>
        <extracomment>What the category syslogs (System Logs &amp; Diagnostics) removes</extracomment>
        <translation>Absturzberichte und Diagnosedaten in /Library/Logs sowie rotierte Systemprotokolle in /var/log. Laufende Protokolle bleiben. Erfordert Ihr Passwort.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Local Time Machine Snapshots</source>
        <extracomment>Name of the category tmsnapshots</extracomment>
        <translation>Lokale Time-Machine-Schnappschüsse</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The hourly on-disk snapshots macOS keeps between backups. Your backup disk is untouched; macOS would thin these itself when space runs out. Needs your password.</source>
        <extracomment>What the category tmsnapshots (Local Time Machine Snapshots) removes</extracomment>
        <translation>Die stündlichen Schnappschüsse, die macOS zwischen Backups auf dem Laufwerk hält. Ihr Backup-Laufwerk bleibt unberührt; macOS dünnt sie bei Platzmangel selbst aus. Erfordert Ihr Passwort.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cloned package repositories and manifests cached by SwiftPM in ~/.cache/org.swift.swiftpm. Re-fetched on resolve.</source>
        <extracomment>What the category swiftpm (Swift Package Caches) removes</extracomment>
        <translation>Geklonte Paket-Repositorys und Manifeste, die SwiftPM in ~/.cache/org.swift.swiftpm zwischenspeichert. Werden beim Auflösen neu geladen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Dependency and build caches in ~/.gradle: caches, daemons and downloaded Gradle versions. Re-downloaded on next build.</source>
        <extracomment>What the category gradle (Gradle Caches) removes</extracomment>
        <translation>Abhängigkeits- und Build-Caches in ~/.gradle: Caches, Daemons und heruntergeladene Gradle-Versionen. Werden beim nächsten Build neu heruntergeladen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>AVD virtual devices in ~/.android/avd and the system images in ~/Android/Sdk they boot from. Re-create them in Android Studio&apos;s Device Manager.</source>
        <extracomment>What the category android (Android Emulators &amp; System Images) removes</extracomment>
        <translation>Virtuelle AVD-Geräte in ~/.android/avd und die Systemabbilder in ~/Android/Sdk, von denen sie starten. Im Geräte-Manager von Android Studio neu anlegen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The shared cache folder (~/.cache) used by tools and desktop apps: thumbnails, fonts, Puppeteer, Hugging Face, uv and friends. Excludes the caches listed separately.</source>
        <extracomment>What the category dotcache (Tool Caches (~/.cache)) removes</extracomment>
        <translation>Der gemeinsame Cache-Ordner (~/.cache) von Werkzeugen und Desktop-Apps: Vorschaubilder, Schriften, Puppeteer, Hugging Face, uv und Co. Ohne die gesondert aufgeführten Caches.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>node_modules, .venv, __pycache__, .next, .build, Python tools&apos; caches (.mypy_cache, .pytest_cache, .ruff_cache, .tox, .nox, .hypothesis) and Gradle, Cargo, Maven and CMake build output inside your project folders (Documents, Desktop, src, projects, code, git, repos, workspace). Reinstall or rebuild to get them back.</source>
        <extracomment>What the category buildfolders (Project Build Folders) removes</extracomment>
        <translation>node_modules, .venv, __pycache__, .next, .build, die Caches der Python-Werkzeuge (.mypy_cache, .pytest_cache, .ruff_cache, .tox, .nox, .hypothesis) sowie Build-Ausgaben von Gradle, Cargo, Maven und CMake in Ihren Projektordnern (Dokumente, Schreibtisch, src, projects, code, git, repos, workspace). Neu installieren oder neu bauen, um sie zurückzubekommen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Package manager download caches: npm&apos;s and npx&apos;s in ~/.npm with npm&apos;s logs, the pnpm store in ~/.local/share/pnpm and Yarn&apos;s cache in ~/.cache/yarn. Safe — every install re-fetches what it needs.</source>
        <extracomment>What the category npm (npm / pnpm / Yarn) removes</extracomment>
        <translation>Download-Caches der Paketverwaltungen: die von npm und npx in ~/.npm samt den Protokollen von npm, der pnpm-Speicher in ~/.local/share/pnpm und der Yarn-Cache in ~/.cache/yarn. Sicher – jede Installation lädt nach, was sie braucht.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Bottle and formula downloads kept by Homebrew on Linux in ~/.cache/Homebrew.</source>
        <extracomment>What the category brew (Homebrew Downloads) removes</extracomment>
        <translation>Bottle- und Formel-Downloads, die Homebrew unter Linux in ~/.cache/Homebrew aufbewahrt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Python&apos;s wheel and HTTP cache in ~/.cache/pip. Re-downloaded on the next install.</source>
        <extracomment>What the category pip (pip &amp; CocoaPods) removes</extracomment>
        <translation>Der Wheel- und HTTP-Cache von Python in ~/.cache/pip. Wird bei der nächsten Installation neu heruntergeladen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cargo Registry &amp; Git Caches</source>
        <extracomment>Name of the category cargo</extracomment>
        <translation>Cargo-Registry- und Git-Caches</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The registry index, crates Cargo downloaded and unpacked, and the repositories it cloned, in ~/.cargo. Installed tools stay; the next build fetches what it needs.</source>
        <extracomment>What the category cargo (Cargo Registry &amp; Git Caches) removes</extracomment>
        <translation>Der Registry-Index, Crates, die Cargo heruntergeladen und entpackt hat, und die Repositorys, die es geklont hat, in ~/.cargo. Installierte Werkzeuge bleiben; der nächste Build lädt, was er braucht.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Go Module &amp; Build Caches</source>
        <extracomment>Name of the category go</extracomment>
        <translation>Go-Modul- und Build-Caches</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Go&apos;s module download cache and build cache. Go empties them itself when it is installed; the next build downloads and compiles again.</source>
        <extracomment>What the category go (Go Module &amp; Build Caches) removes</extracomment>
        <translation>Der Modul-Download-Cache und der Build-Cache von Go. Ist Go installiert, leert es sie selbst; der nächste Build lädt und kompiliert erneut.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Maven Repository</source>
        <extracomment>Name of the category maven</extracomment>
        <translation>Maven-Repository</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Artifacts Maven downloaded to ~/.m2/repository. Maven fetches them again, but anything you only installed locally with mvn install is gone.</source>
        <extracomment>What the category maven (Maven Repository) removes</extracomment>
        <translation>Artefakte, die Maven nach ~/.m2/repository heruntergeladen hat. Maven lädt sie erneut, aber was Sie nur lokal mit mvn install installiert haben, ist verloren.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Container Build Cache &amp; Dangling Images</source>
        <extracomment>Name of the category containers</extracomment>
        <translation>Container-Build-Cache und verwaiste Images</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Untagged image layers left behind by rebuilds and the build cache of Podman and Docker. Their own prune commands remove them; the next build recreates what it needs.</source>
        <extracomment>What the category containers (Container Build Cache &amp; Dangling Images) removes</extracomment>
        <translation>Unbenannte Image-Schichten, die Neubauten zurücklassen, und der Build-Cache von Podman und Docker. Ihre eigenen prune-Befehle entfernen sie; der nächste Build erstellt neu, was er braucht.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unused Container Images</source>
        <extracomment>Name of the category unusedimages</extracomment>
        <translation>Unbenutzte Container-Images</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Tagged images that no container uses. Podman or Docker pulls them again when you next run them.</source>
        <extracomment>What the category unusedimages (Unused Container Images) removes</extracomment>
        <translation>Benannte Images, die kein Container verwendet. Podman oder Docker lädt sie erneut, wenn Sie sie das nächste Mal ausführen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cached pages, images and scripts kept by Chrome, Chromium, Brave, Edge, Firefox, Opera and Vivaldi, Flatpak and Snap ones included. Sites reload fresh; logins and bookmarks stay. Best with browsers closed.</source>
        <extracomment>What the category browsers (Browser Caches) removes</extracomment>
        <translation>Zwischengespeicherte Seiten, Bilder und Skripte von Chrome, Chromium, Brave, Edge, Firefox, Opera und Vivaldi, auch als Flatpak oder Snap. Websites laden frisch; Anmeldungen und Lesezeichen bleiben. Am besten bei geschlossenen Browsern.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cache, Code Cache and GPU cache folders in ~/.config kept by apps like Slack, Discord, VS Code and Cursor, Flatpak ones included.</source>
        <extracomment>What the category electron (App Caches (Electron)) removes</extracomment>
        <translation>Cache-, Code-Cache- und GPU-Cache-Ordner in ~/.config von Apps wie Slack, Discord, VS Code und Cursor, auch als Flatpak.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Packages, disk images, archives and app installers (.deb .rpm .AppImage .run .flatpakref .snap .iso .zip .apk) and downloaded tool releases (node-v20.11.0-linux-x64.tar.xz) sitting in Downloads.</source>
        <extracomment>What the category installers (Installers in Downloads) removes</extracomment>
        <translation>Pakete, Abbilder, Archive und App-Installer (.deb .rpm .AppImage .run .flatpakref .snap .iso .zip .apk) sowie heruntergeladene Werkzeug-Releases (node-v20.11.0-linux-x64.tar.xz) im Ordner „Downloads“.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Empties your Trash (~/.local/share/Trash). The Trash itself stays.</source>
        <extracomment>What the category trash (Trash) removes</extracomment>
        <translation>Leert Ihren Papierkorb (~/.local/share/Trash). Der Papierkorb selbst bleibt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unused Flatpak Runtimes</source>
        <extracomment>Name of the category flatpakunused</extracomment>
        <translation>Unbenutzte Flatpak-Laufzeiten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Runtimes and extensions that no installed Flatpak app needs any more. Flatpak removes them itself; an app that needs one again installs it.</source>
        <extracomment>What the category flatpakunused (Unused Flatpak Runtimes) removes</extracomment>
        <translation>Laufzeiten und Erweiterungen, die keine installierte Flatpak-App mehr braucht. Flatpak entfernt sie selbst; eine App, die eine wieder braucht, installiert sie.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Items you trashed on USB drives and external disks. They stay in the drive&apos;s own Trash folder until it is emptied from that drive.</source>
        <extracomment>What the category externaltrash (Trash on External Disks) removes</extracomment>
        <translation>Objekte, die Sie auf USB-Sticks und externen Laufwerken gelöscht haben. Sie bleiben im Papierkorb des Laufwerks, bis er dort geleert wird.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Your own files older than a day in the temporary folder ($TMPDIR when it is one, else /tmp). Anything touched today, everything other users own and every socket are left alone.</source>
        <extracomment>What the category darwintemp (Temporary Items) removes</extracomment>
        <translation>Ihre eigenen Dateien im temporären Ordner ($TMPDIR, wenn es einer ist, sonst /tmp), die älter als einen Tag sind. Was heute benutzt wurde, was anderen Benutzern gehört, und jeder Socket bleiben.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Packages apt downloaded to /var/cache/apt/archives, kept after they were installed. Owned by the system, so it asks for your password once.</source>
        <extracomment>What the category syscaches (Shared System Caches) removes</extracomment>
        <translation>Pakete, die apt nach /var/cache/apt/archives heruntergeladen und nach der Installation behalten hat. Gehören dem System, daher wird einmal nach Ihrem Passwort gefragt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Rotated and compressed system logs in /var/log (syslog.1, kern.log.2.gz and the like). Live logs and the systemd journal are kept. Needs your password.</source>
        <extracomment>What the category syslogs (System Logs &amp; Diagnostics) removes</extracomment>
        <translation>Rotierte und komprimierte Systemprotokolle in /var/log (syslog.1, kern.log.2.gz und ähnliche). Laufende Protokolle und das systemd-Journal bleiben. Erfordert Ihr Passwort.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Old System Journal</source>
        <extracomment>Name of the category journal</extracomment>
        <translation>Altes Systemjournal</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Archived systemd journal files older than two weeks. The current journal is kept. Needs your password.</source>
        <extracomment>What the category journal (Old System Journal) removes</extracomment>
        <translation>Archivierte Journaldateien von systemd, die älter als zwei Wochen sind. Das aktuelle Journal bleibt. Erfordert Ihr Passwort.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unused System Flatpak Runtimes</source>
        <extracomment>Name of the category flatpaksystem</extracomment>
        <translation>Unbenutzte System-Flatpak-Laufzeiten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Runtimes in the system-wide Flatpak installation that no app needs. Needs your password.</source>
        <extracomment>What the category flatpaksystem (Unused System Flatpak Runtimes) removes</extracomment>
        <translation>Laufzeiten der systemweiten Flatpak-Installation, die keine App braucht. Erfordert Ihr Passwort.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Disabled Snap Revisions</source>
        <extracomment>Name of the category snapdisabled</extracomment>
        <translation>Deaktivierte Snap-Revisionen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Older revisions snapd keeps after each update, disabled and unused. Needs your password.</source>
        <extracomment>What the category snapdisabled (Disabled Snap Revisions) removes</extracomment>
        <translation>Ältere Revisionen, die snapd nach jedem Update behält, deaktiviert und unbenutzt. Erfordert Ihr Passwort.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Crash Dumps</source>
        <extracomment>Name of the category coredumps</extracomment>
        <translation>Absturzabbilder</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Core dumps systemd-coredump kept from crashed programs. Only needed to debug those crashes. Needs your password.</source>
        <extracomment>What the category coredumps (Crash Dumps) removes</extracomment>
        <translation>Speicherabbilder abgestürzter Programme, die systemd-coredump aufbewahrt. Nur zum Untersuchen dieser Abstürze nötig. Erfordert Ihr Passwort.</translation>
    </message>
</context>
<context>
    <name>CategoryListModel</name>
    <message>
        <location line="+12"/>
        <source>%1 is a link to %2; not followed</source>
        <translation>%1 ist ein Link auf %2; nicht gefolgt</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>In use by %1 — try again when it finishes</source>
        <translation>Wird von %1 benutzt – versuchen Sie es erneut, wenn es fertig ist</translation>
    </message>
    <message>
        <source>In use by %1</source>
        <translation>Wird von %1 benutzt</translation>
    </message>
    <message numerus="yes">
        <source>%1 folder(s) could not be read, such as %2</source>
        <translation>
            <numerusform>%1 Ordner konnte nicht gelesen werden: %2</numerusform>
            <numerusform>%1 Ordner konnten nicht gelesen werden, etwa %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CategoryRow</name>
    <message>
        <location filename="../src/ui/qml/CategoryRow.qml" line="+44"/>
        <source>selected</source>
        <translation>ausgewählt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>not selected</source>
        <translation>nicht ausgewählt</translation>
    </message>
    <message>
        <location line="+91"/>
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
        <location line="+51"/>
        <source>Show in File Manager</source>
        <translation>In der Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Review items</source>
        <translation>Einträge überprüfen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Clean only this</source>
        <translation>Nur dies bereinigen</translation>
    </message>
    <message numerus="yes">
        <source>Only when untouched for %1 day(s)</source>
        <translation>
            <numerusform>Nur wenn %1 Tag unberührt</numerusform>
            <numerusform>Nur wenn %1 Tage unberührt</numerusform>
        </translation>
    </message>
    <message>
        <source>Days untouched for %1</source>
        <translation>Tage unberührt für %1</translation>
    </message>
</context>
<context>
    <name>CleanProgress</name>
    <message>
        <location line="+14"/>
        <source>Cleaning %1…</source>
        <translation>%1 wird bereinigt…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1: %2 of %3 removed, %4</source>
        <translation>%1: %2 von %3 entfernt, %4</translation>
    </message>
    <message numerus="yes">
        <source>%1 item(s)</source>
        <translation>
            <numerusform>%1 Objekt</numerusform>
            <numerusform>%1 Objekte</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ConfirmFreeUpSheet</name>
    <message>
        <location filename="../src/ui/qml/ConfirmFreeUpSheet.qml" line="+16"/>
        <source>Review before removing</source>
        <translation>Vor dem Entfernen überprüfen</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>These categories may hold items you still need. Nothing is removed until you choose Free Up.</source>
        <translation>Diese Kategorien können Einträge enthalten, die Sie noch brauchen. Nichts wird entfernt, bevor Sie „Freigeben“ wählen.</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>CAUTION</source>
        <translation>VORSICHT</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>ADVANCED</source>
        <translation>ERWEITERT</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Review items</source>
        <translation>Einträge überprüfen</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Free Up %1</source>
        <translation>%1 freigeben</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>DiskGauge</name>
    <message>
        <location filename="../src/ui/qml/DiskGauge.qml" line="+215"/>
        <source>free of %1</source>
        <translation>frei von %1</translation>
    </message>
    <message>
        <location line="+27"/>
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
        <location filename="../src/ui/qml/FreeUpButton.qml" line="+18"/>
        <source>Cleaning…</source>
        <translation>Wird bereinigt…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Free Up %1</source>
        <translation>%1 freigeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nothing to free</source>
        <translation>Nichts freizugeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Free Up</source>
        <translation>Freigeben</translation>
    </message>
</context>
<context>
    <name>FullDiskAccessBanner</name>
    <message>
        <location filename="../src/ui/qml/FullDiskAccessBanner.qml" line="+39"/>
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
    <name>KeptItemsSheet</name>
    <message>
        <source>Kept Items</source>
        <translation>Behaltene Objekte</translation>
    </message>
    <message>
        <source>No clean removes these. Forget one to let cleans remove it again.</source>
        <translation>Keine Bereinigung entfernt diese. Vergessen Sie eines, damit Bereinigungen es wieder entfernen dürfen.</translation>
    </message>
    <message>
        <source>Measuring…</source>
        <translation>Wird gemessen…</translation>
    </message>
    <message>
        <source>Not there</source>
        <translation>Nicht vorhanden</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Vergessen</translation>
    </message>
    <message>
        <source>Forget %1</source>
        <translation>%1 vergessen</translation>
    </message>
    <message>
        <source>Nothing is kept.</source>
        <translation>Nichts wird behalten.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <location filename="../src/ui/qml/Main.qml" line="+12"/>
        <source>Vastrel Studio</source>
        <translation>Vastrel Studio</translation>
    </message>
</context>
<context>
    <name>MainPane</name>
    <message>
        <location filename="../src/ui/qml/MainPane.qml" line="+33"/>
        <source>What to clean</source>
        <translation>Was bereinigt wird</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>One-click clean</source>
        <translation>Mit einem Klick bereinigen</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>%1 of junk found</source>
        <translation>%1 Datenmüll gefunden</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>%1 selected to free</source>
        <translation>%1 zum Freigeben ausgewählt</translation>
    </message>
</context>
<context>
    <name>ModePicker</name>
    <message>
        <location filename="../src/ui/qml/ModePicker.qml" line="+16"/>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Normal cleans only what is always safe. Advanced lets you pick.</source>
        <translation>„Normal“ bereinigt nur, was immer sicher ist. „Erweitert“ lässt Sie wählen.</translation>
    </message>
</context>
<context>
    <name>NormalPane</name>
    <message>
        <location filename="../src/ui/qml/NormalPane.qml" line="+52"/>
        <source>Included in a normal clean</source>
        <translation>In einer normalen Bereinigung enthalten</translation>
    </message>
</context>
<context>
    <name>PlatformTexts</name>
    <message>
        <location filename="../build/dev/src/state/catalogue_texts.cpp" line="+3"/>
        <source>Scanning your Mac…</source>
        <extracomment>scanning</extracomment>
        <translation>Ihr Mac wird durchsucht…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Scanning your computer…</source>
        <extracomment>scanning</extracomment>
        <translation>Ihr Computer wird durchsucht…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Your Mac is already clean</source>
        <extracomment>alreadyClean</extracomment>
        <translation>Ihr Mac ist bereits sauber</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Your computer is already clean</source>
        <extracomment>alreadyClean</extracomment>
        <translation>Ihr Computer ist bereits sauber</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Only caches and build products that macOS, Xcode and your package managers rebuild on their own. Nothing you made by hand.</source>
        <extracomment>normalPromise</extracomment>
        <translation>Nur Caches und Build-Produkte, die macOS, Xcode und Ihre Paketverwaltungen von selbst neu aufbauen. Nichts, was Sie von Hand erstellt haben.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Only caches and build products that your system, browsers and package managers rebuild on their own. Nothing you made by hand.</source>
        <extracomment>normalPromise</extracomment>
        <translation>Nur Caches und Build-Produkte, die Ihr System, Ihre Browser und Paketverwaltungen von selbst neu aufbauen. Nichts, was Sie von Hand erstellt haben.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Archives, simulator data and anything marked CAUTION are never touched in Normal mode. Switch to Advanced to pick them yourself.</source>
        <extracomment>normalFootnote</extracomment>
        <translation>Archive, Simulatordaten und alles mit VORSICHT bleiben im Modus „Normal“ stets unberührt. Wechseln Sie zu „Erweitert“, um sie selbst auszuwählen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Project build folders, installers and anything marked CAUTION are never touched in Normal mode. Switch to Advanced to pick them yourself.</source>
        <extracomment>normalFootnote</extracomment>
        <translation>Projekt-Build-Ordner, Installer und alles mit VORSICHT bleiben im Modus „Normal“ stets unberührt. Wechseln Sie zu „Erweitert“, um sie selbst auszuwählen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Empties Safari, Chrome, Brave, Edge, Arc, Firefox, Opera and Vivaldi caches. Logins and bookmarks are untouched.</source>
        <extracomment>browserPanel</extracomment>
        <translation>Leert die Caches von Safari, Chrome, Brave, Edge, Arc, Firefox, Opera und Vivaldi. Anmeldungen und Lesezeichen bleiben unberührt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Empties Chrome, Chromium, Brave, Edge, Firefox, Opera and Vivaldi caches, Flatpak and Snap ones too. Logins and bookmarks are untouched.</source>
        <extracomment>browserPanel</extracomment>
        <translation>Leert die Caches von Chrome, Chromium, Brave, Edge, Firefox, Opera und Vivaldi, auch die von Flatpak und Snap. Anmeldungen und Lesezeichen bleiben unberührt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>macOS keeps apps out of your files until you say so. Grant Vastrel access to your home folder once and it can find and remove junk in Xcode, developer tools and system caches.</source>
        <extracomment>accessWhy</extracomment>
        <translation>macOS hält Apps von Ihren Dateien fern, bis Sie es erlauben. Gewähren Sie Vastrel einmal Zugriff auf Ihren persönlichen Ordner, dann kann es Datenmüll in Xcode, Entwicklerwerkzeugen und System-Caches finden und entfernen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The Flatpak sandbox keeps Vastrel Studio out of your files until you say so. Grant it your home folder once and it can find and remove junk in developer tools, browsers and caches.</source>
        <extracomment>accessWhy</extracomment>
        <translation>Die Flatpak-Sandbox hält Vastrel Studio von Ihren Dateien fern, bis Sie es erlauben. Gewähren Sie ihm einmal Zugriff auf Ihren persönlichen Ordner, dann kann es Datenmüll in Entwicklerwerkzeugen, Browsern und Caches finden und entfernen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Nothing is deleted until you press Free Up. You can revoke access any time in System Settings › Privacy &amp; Security › Files and Folders.</source>
        <extracomment>accessRevoke</extracomment>
        <translation>Nichts wird gelöscht, bevor Sie auf „Freigeben“ drücken. Den Zugriff können Sie jederzeit in den Systemeinstellungen › Datenschutz &amp; Sicherheit › Dateien und Ordner widerrufen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Nothing is deleted until you press Free Up. From a terminal, “flatpak override --user --filesystem=home org.vastrel.Studio” grants the same, and --nofilesystem=home revokes it.</source>
        <extracomment>accessRevoke</extracomment>
        <translation>Nichts wird gelöscht, bevor Sie auf „Freigeben“ drücken. Im Terminal gewährt „flatpak override --user --filesystem=home org.vastrel.Studio“ dasselbe, und --nofilesystem=home entzieht es wieder.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Allow Vastrel to clean your Mac</source>
        <extracomment>accessPanelTitle</extracomment>
        <translation>Vastrel erlauben, Ihren Mac zu bereinigen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Allow Vastrel to clean your home folder</source>
        <extracomment>accessPanelTitle</extracomment>
        <translation>Vastrel erlauben, Ihren persönlichen Ordner zu bereinigen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Your home folder is already selected. Click “Grant Access” so Vastrel can find and remove junk inside it. macOS may then ask about a few folders — once.</source>
        <extracomment>accessPanelMessage</extracomment>
        <translation>Ihr persönlicher Ordner ist bereits ausgewählt. Klicken Sie auf „Zugriff gewähren“, damit Vastrel darin Datenmüll finden und entfernen kann. macOS fragt danach eventuell nach einigen Ordnern – nur einmal.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Your home folder is already selected. Click “Grant Access” so Vastrel can find and remove junk inside it.</source>
        <extracomment>accessPanelMessage</extracomment>
        <translation>Ihr persönlicher Ordner ist bereits ausgewählt. Klicken Sie auf „Zugriff gewähren“, damit Vastrel darin Datenmüll finden und entfernen kann.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../src/state/access_manager.cpp" line="+42"/>
        <source>Grant Access</source>
        <translation>Zugriff gewähren</translation>
    </message>
</context>
<context>
    <name>RAMPanel</name>
    <message>
        <location filename="../src/ui/qml/RAMPanel.qml" line="+68"/>
        <location line="+25"/>
        <source>Memory</source>
        <translation>Arbeitsspeicher</translation>
    </message>
    <message>
        <location line="-76"/>
        <source>%1 used</source>
        <translation>%1 belegt</translation>
    </message>
    <message>
        <location line="+124"/>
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
        <location filename="../src/ui/qml/RescanButton.qml" line="+12"/>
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
    <name>ResultTexts</name>
    <message numerus="yes">
        <location line="+3"/>
        <source>%1 were open, so a little cache was locked. Quit and run again for a full clean.</source>
        <translation>
            <numerusform>%1 war geöffnet, daher war etwas Cache gesperrt. Beenden und erneut ausführen, um vollständig zu bereinigen.</numerusform>
            <numerusform>%1 waren geöffnet, daher war etwas Cache gesperrt. Beenden und erneut ausführen, um vollständig zu bereinigen.</numerusform>
        </translation>
    </message>
    <message>
        <location line="-17"/>
        <source>A tool did part of the clean; the disk has %1 more free space.</source>
        <translation>Ein Werkzeug hat einen Teil der Bereinigung erledigt; der Datenträger hat %1 mehr freien Speicher.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Freed %1</source>
        <translation>%1 freigegeben</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>RAM not freed</source>
        <translation>RAM nicht freigegeben</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>RAM freed</source>
        <translation>RAM freigegeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 released. %2 now available.</source>
        <translation>%1 freigegeben. Jetzt %2 verfügbar.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>One-time macOS questions</source>
        <translation>Einmalige Fragen von macOS</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>macOS will ask about a few folders. Click Allow on each so Vastrel can clean there. It only asks once.</source>
        <translation>macOS fragt nach einigen Ordnern. Klicken Sie jeweils auf „Erlauben“, damit Vastrel dort bereinigen kann. Es fragt nur einmal.</translation>
    </message>
    <message>
        <location filename="../src/state/app_state_startup.cpp" line="+21"/>
        <source>Not the home folder $HOME names</source>
        <translation>Nicht der persönliche Ordner aus $HOME</translation>
    </message>
    <message numerus="yes">
        <source>Freed %1 — %2 item(s) skipped</source>
        <translation>
            <numerusform>%1 freigegeben — %2 Objekt übersprungen</numerusform>
            <numerusform>%1 freigegeben — %2 Objekte übersprungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 category(ies) cleaned.</source>
        <translation>
            <numerusform>%1 Kategorie bereinigt.</numerusform>
            <numerusform>%1 Kategorien bereinigt.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PathToCopyDialog</name>
    <message>
        <source>No File Manager</source>
        <translation>Kein Dateimanager</translation>
    </message>
    <message>
        <source>No file manager is set up to show folders. Copy the path to open it another way.</source>
        <translation>Kein Dateimanager ist eingerichtet, um Ordner zu zeigen. Kopieren Sie den Pfad, um ihn auf andere Weise zu öffnen.</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>ReviewSheet</name>
    <message>
        <location filename="../src/ui/qml/ReviewSheet.qml" line="+73"/>
        <location line="+1"/>
        <source>Filter by path</source>
        <translation>Nach Pfad filtern</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Listing items</source>
        <translation>Einträge werden aufgelistet</translation>
    </message>
    <message>
        <location line="+83"/>
        <source>Show in File Manager</source>
        <translation>In der Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Keep</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Keep %1</source>
        <translation>%1 behalten</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>No item matches the filter.</source>
        <translation>Kein Eintrag passt zum Filter.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nothing to remove.</source>
        <translation>Nichts zu entfernen.</translation>
    </message>
    <message>
        <location line="-57"/>
        <location line="+72"/>
        <source>Remove %1</source>
        <translation>Entfernen %1</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message numerus="yes">
        <source>Remove %1 item(s), %2</source>
        <translation>
            <numerusform>Entfernen: %1 Eintrag, %2</numerusform>
            <numerusform>Entfernen: %1 Einträge, %2</numerusform>
        </translation>
    </message>
    <message>
        <source>Kept %1</source>
        <translation>%1 behalten</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Undo keeping %1</source>
        <translation>Behalten von %1 rückgängig machen</translation>
    </message>
    <message>
        <source>Kept Items…</source>
        <translation>Behaltene Objekte…</translation>
    </message>
</context>
<context>
    <name>SafeChip</name>
    <message>
        <location filename="../src/ui/qml/SafeChip.qml" line="+25"/>
        <source>Review items</source>
        <translation>Einträge überprüfen</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <location filename="../src/ui/qml/Sidebar.qml" line="+24"/>
        <source>Vastrel</source>
        <translation>Vastrel</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>STUDIO EDITION</source>
        <translation>STUDIO-EDITION</translation>
    </message>
</context>
<context>
    <name>SizeLabel</name>
    <message>
        <location line="+2"/>
        <source>Measuring…</source>
        <translation>Wird gemessen…</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>Link not followed</source>
        <translation>Link nicht gefolgt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 kept</source>
        <translation>%1 behalten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clean</source>
        <translation>Sauber</translation>
    </message>
    <message numerus="yes">
        <source>%1 item(s)</source>
        <translation>
            <numerusform>%1 Objekt</numerusform>
            <numerusform>%1 Objekte</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SkeletonBar</name>
    <message>
        <location filename="../src/ui/qml/SkeletonBar.qml" line="+12"/>
        <source>Measuring…</source>
        <translation>Wird gemessen…</translation>
    </message>
</context>
<context>
    <name>Spinner</name>
    <message>
        <location filename="../src/ui/qml/Spinner.qml" line="+14"/>
        <source>In progress</source>
        <translation>In Arbeit</translation>
    </message>
</context>
<context>
    <name>StudioMenuBar</name>
    <message>
        <location filename="../src/ui/qml/StudioMenuBar.qml" line="+27"/>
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
        <location line="+91"/>
        <source>Vastrel Studio</source>
        <translation>Vastrel Studio</translation>
    </message>
    <message>
        <location line="-84"/>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&amp;Clean</source>
        <translation>&amp;Bereinigen</translation>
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
        <location line="+8"/>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Select None</source>
        <translation>Keine auswählen</translation>
    </message>
    <message>
        <location line="+8"/>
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
        <location line="+10"/>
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
    <message>
        <source>Kept Items…</source>
        <translation>Behaltene Objekte…</translation>
    </message>
</context>
<context>
    <name>SummaryCard</name>
    <message>
        <location filename="../src/ui/qml/SummaryCard.qml" line="+10"/>
        <source>Looking around…</source>
        <translation>Wird durchsucht…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 can go right now</source>
        <translation>%1 können sofort weg</translation>
    </message>
</context>
<context>
    <name>SystemTrashIcon</name>
    <message>
        <location filename="../src/ui/qml/SystemTrashIcon.qml" line="+12"/>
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
    <name>vastrel::CleanRun</name>
    <message>
        <location filename="../src/state/clean_run.cpp" line="+166"/>
        <location line="+6"/>
        <source>Nothing was removed</source>
        <translation>Nichts wurde entfernt</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>The list of kept items could not be read.</source>
        <translation>Die Liste der behaltenen Objekte konnte nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>vastrel::KeepState</name>
    <message>
        <location filename="../src/state/keep_state.cpp" line="+42"/>
        <source>The list of kept items has a line Vastrel does not understand</source>
        <translation>Die Liste der behaltenen Objekte hat eine Zeile, die Vastrel nicht versteht</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>keep file line %1 not understood: %2 (%3)</source>
        <translation>Zeile %1 der Behalten-Datei nicht verstanden: %2 (%3)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <location line="+30"/>
        <location line="+40"/>
        <source>The list of kept items could not be saved: %1</source>
        <translation>Die Liste der behaltenen Objekte konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>This is a link. Keep the folder it is in, or what it points to.</source>
        <translation>Dies ist ein Verweis. Behalten Sie den Ordner, in dem er liegt, oder sein Ziel.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Nothing here is ever removed, so there is nothing to keep.</source>
        <translation>Hier wird nie etwas entfernt, daher gibt es nichts zu behalten.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>This item is not kept.</source>
        <translation>Dieses Objekt wird nicht behalten.</translation>
    </message>
</context>
</TS>
