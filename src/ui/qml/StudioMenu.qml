import QtQuick
import QtQuick.Controls

// A menu whose entries show their shortcuts.
Menu {
    id: menu
    delegate: StudioMenuItem {}
    // Qt 6.4's Menu is as wide as its background whatever its entries need; it takes the widest entry's width.
    contentWidth: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry) widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }

}
