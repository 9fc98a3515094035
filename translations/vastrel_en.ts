<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CategoryListModel</name>
    <message numerus="yes">
        <source>%1 folder(s) could not be read, such as %2</source>
        <translation>
            <numerusform>%1 folder could not be read: %2</numerusform>
            <numerusform>%1 folders could not be read, such as %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CategoryRow</name>
    <message numerus="yes">
        <source>Only when untouched for %1 day(s)</source>
        <translation>
            <numerusform>Only when untouched for %1 day</numerusform>
            <numerusform>Only when untouched for %1 days</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CleanProgress</name>
    <message numerus="yes">
        <source>%1 item(s)</source>
        <translation>
            <numerusform>%1 item</numerusform>
            <numerusform>%1 items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ResultTexts</name>
    <message numerus="yes">
        <location line="+3"/>
        <source>%1 were open, so a little cache was locked. Quit and run again for a full clean.</source>
        <translation>
            <numerusform>%1 was open, so a little cache was locked. Quit and run again for a full clean.</numerusform>
            <numerusform>%1 were open, so a little cache was locked. Quit and run again for a full clean.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Freed %1 — %2 item(s) skipped</source>
        <translation>
            <numerusform>Freed %1 — %2 item skipped</numerusform>
            <numerusform>Freed %1 — %2 items skipped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 category(ies) cleaned.</source>
        <translation>
            <numerusform>%1 category cleaned.</numerusform>
            <numerusform>%1 categories cleaned.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReviewSheet</name>
    <message numerus="yes">
        <source>Remove %1 item(s), %2</source>
        <translation>
            <numerusform>Remove %1 item, %2</numerusform>
            <numerusform>Remove %1 items, %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SizeLabel</name>
    <message numerus="yes">
        <source>%1 item(s)</source>
        <translation>
            <numerusform>%1 item</numerusform>
            <numerusform>%1 items</numerusform>
        </translation>
    </message>
</context>
</TS>
