# The view library's shaders, at qrc:/qt/qml/Vistrel/UI/shaders/<name>.qsb.
qt_add_shaders(VistrelUI "vistrel-ui-shaders"
    PREFIX /qt/qml/Vistrel/UI
    FILES
        shaders/atmosphereComposite.vert
        shaders/atmosphereComposite.frag
        shaders/cardFace.frag
        shaders/cardShadow.frag
        shaders/cardSpecular.frag
        shaders/saturation.frag)
qt_add_shaders(VistrelUI "vistrel-ui-flat-shaders"
    PREFIX /qt/qml/Vistrel/UI
    DEFINES FLAT=1
    FILES shaders/cardFace.frag
    OUTPUTS shaders/cardFaceFlat.frag.qsb)
