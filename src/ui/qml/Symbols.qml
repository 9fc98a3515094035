// SPDX-License-Identifier: GPL-3.0-or-later
pragma Singleton
import QtQuick

// Every symbol name the window and the catalogue use, as a glyph of the Material Icons font
// (Debian's fonts-material-design-icons-iconfont).
QtObject {
    readonly property string family: "Material Icons"
    readonly property var glyphs: ({
        "ant.fill": 0xe868,                                  // bug_report
        "app.badge.fill": 0xe5c3,                            // apps
        "archivebox.fill": 0xe149,                           // archive
        "arrow.clockwise": 0xe5d5,                           // refresh
        "arrow.down.circle": 0xf000,                         // download_for_offline
        "arrow.down.doc.fill": 0xf090,                       // download
        "arrow.uturn.backward.circle": 0xe8ba,               // settings_backup_restore
        "bolt.fill": 0xea0b,                                 // bolt
        "checkmark": 0xe5ca,                                 // check
        "checkmark.circle": 0xe92d,                          // check_circle_outline
        "checkmark.circle.fill": 0xe86c,                     // check_circle
        "chevron.left.forwardslash.chevron.right": 0xead3,   // data_object
        "circle.fill": 0xef4a,                               // circle
        "clock.arrow.circlepath": 0xe889,                    // history
        "clock.badge.xmark": 0xea4c,                         // auto_delete
        "cube.fill": 0xe9fe,                                 // view_in_ar
        "cylinder.split.1x2.fill": 0xe1db,                   // storage
        "doc.text.below.ecg": 0xef6e,                        // receipt_long
        "doc.text.fill": 0xe873,                             // description
        "doc.text.magnifyingglass": 0xe880,                  // find_in_page
        "envelope.open.fill": 0xe151,                        // drafts
        "exclamationmark.triangle.fill": 0xe002,             // warning
        "externaldrive.badge.xmark": 0xe8fb,                 // eject
        "externaldrive.fill.badge.icloud": 0xe2c0,           // cloud_download
        "eye.fill": 0xe8f4,                                  // visibility
        "folder": 0xe2c7,                                    // folder
        "list.bullet": 0xe896,                               // list
        "folder.badge.gearshape": 0xe617,                    // folder_special
        "folder.badge.person.crop": 0xe2c9,                  // folder_shared
        "folder.fill.badge.minus": 0xeb83,                   // folder_off
        "gearshape.2.fill": 0xf049,                          // precision_manufacturing
        "hammer.fill": 0xea3c,                               // construction
        "internaldrive.fill": 0xe875,                        // dns
        "ipad.landscape": 0xe330,                            // tablet_android
        "iphone.gen3": 0xe325,                               // phone_iphone
        "iphone.slash": 0xe327,                              // phonelink_off
        "lock.fill": 0xe897,                                 // lock
        "lock.open": 0xe898,                                 // lock_open
        "lock.open.laptopcomputer": 0xe30a,                  // computer
        "lock.shield": 0xe32a,                               // security
        "macwindow": 0xe051,                                 // web
        "memorychip": 0xe322,                                // memory
        "memorychip.fill": 0xe322,                           // memory
        "mug.fill": 0xe541,                                  // local_cafe
        "safari.fill": 0xe87a,                               // explore
        "shield.lefthalf.filled": 0xe9e0,                    // shield
        "shippingbox": 0xe1a1,                               // inventory_2
        "shippingbox.and.arrow.backward": 0xe1bd,            // widgets
        "shippingbox.and.arrow.backward.fill": 0xe87b,       // extension
        "shippingbox.circle": 0xe532,                        // directions_boat
        "shippingbox.fill": 0xe179,                          // inventory
        "slider.horizontal.3": 0xe429,                       // tune
        "smartphone": 0xe32c,                                // smartphone
        "sparkles": 0xe65f,                                  // auto_awesome
        "square.grid.3x3.fill": 0xe8f0,                      // view_module
        "square.stack.3d.down.right.fill": 0xe53b,           // layers
        "square.stack.3d.up.slash": 0xe53c,                  // layers_clear
        "swift": 0xe86f,                                     // code
        "terminal.fill": 0xeb8e,                             // terminal
        "trash": 0xe92e,                                     // delete_outline
        "trash.fill": 0xe872,                                // delete
        "trash.slash.fill": 0xe92b,                          // delete_forever
        "wand.and.stars": 0xe663                             // auto_fix_high
    })

    function has(name) {
        return glyphs[name] !== undefined
    }
    // An unknown name shows a plain dot rather than nothing.
    function glyph(name) {
        return String.fromCodePoint(has(name) ? glyphs[name] : 0xef4a)
    }
}
