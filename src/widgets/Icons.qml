pragma Singleton
import QtQml

// Material Design icon glyphs by the names the screens use.
QtObject {
    readonly property var glyphs: ({
        "house": "\ue88a",
        "search": "\ue8b6",
        "history": "\ue889",
        "info": "\ue88f",
        "settings": "\ue8b8",
        "tune": "\ue429",
        "list": "\ue896",
        "infoFilled": "\ue88e",
        "ticket": "\ue638",
        "palette": "\ue40a",
        "tv": "\ue333",
        "film": "\ue02c",
        "cloudOff": "\ue2c1",
        "refresh": "\ue5d5",
        "play": "\ue037",
        "brokenImage": "\ue3ad",
        "star": "\ue838",
        "back": "\ue5c4",
        "delete": "\ue872",
        "pause": "\ue034",
        "replay10": "\ue059",
        "forward10": "\ue056",
        "volumeUp": "\ue050",
        "volumeOff": "\ue04f",
        "fullscreen": "\ue5d0",
        "fullscreenExit": "\ue5d1",
        "moreAbove": "\ue5ce",
        "moreBelow": "\ue5cf",
        "moreLeft": "\ue5cb",
        "moreRight": "\ue5cc"
    })

    function glyph(name) {
        return glyphs[name] !== undefined ? glyphs[name] : glyphs["film"]
    }
}
