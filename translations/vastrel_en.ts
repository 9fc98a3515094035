<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CategoryListModel</name>
    <message numerus="yes">
        <location filename="../src/state/category_list_model.cpp" line="+30"/>
        <source>%n folder(s) could not be read, such as %1</source>
        <translation>
            <numerusform>%n folder could not be read: %1</numerusform>
            <numerusform>%n folders could not be read, such as %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ResultTexts</name>
    <message numerus="yes">
        <location filename="../src/state/result_texts.cpp" line="+69"/>
        <source>Freed %1 — %n item(s) skipped</source>
        <translation>
            <numerusform>Freed %1 — %n item skipped</numerusform>
            <numerusform>Freed %1 — %n items skipped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+8"/>
        <source>%n category(ies) cleaned.</source>
        <translation>
            <numerusform>%n category cleaned.</numerusform>
            <numerusform>%n categories cleaned.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%1 were open, so a little cache was locked. Quit and run again for a full clean.</source>
        <translation>
            <numerusform>%1 was open, so a little cache was locked. Quit and run again for a full clean.</numerusform>
            <numerusform>%1 were open, so a little cache was locked. Quit and run again for a full clean.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReviewSheet</name>
    <message numerus="yes">
        <location filename="../src/ui/qml/ReviewSheet.qml" line="+209"/>
        <source>Remove %n item(s), %1</source>
        <translation>
            <numerusform>Remove %n item, %1</numerusform>
            <numerusform>Remove %n items, %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SizeLabel</name>
    <message numerus="yes">
        <location filename="../src/ui/qml/SizeLabel.qml" line="+26"/>
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
</context>
</TS>
