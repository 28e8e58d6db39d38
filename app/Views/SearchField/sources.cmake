# The toolbar search field, its completion panel and model, and view loading by type name.
target_include_directories(VistrelAppViews PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelAppViews PRIVATE
    SearchField/NibLoadable.h
    SearchField/SearchCompletionLayout.cpp SearchField/SearchCompletionLayout.h
    SearchField/SearchFieldController.cpp SearchField/SearchFieldController.h
    SearchField/SearchFieldModel.cpp SearchField/SearchFieldModel.h
    SearchField/ViewLoading.cpp SearchField/ViewLoading.h)
vistrel_qml_views(VistrelAppViews
    SearchField/SearchCompletionView.qml
    SearchField/SearchField.qml)
qt_add_shaders(VistrelAppViews "vistrel-search-field-shaders"
    PREFIX /qt/qml/Vistrel/Views
    FILES SearchField/shaders/plusLighter.frag)

vistrel_test(VistrelSearchFieldTests
    SOURCES SearchField/tests/SearchFieldModelTests.cpp
    LIBS VistrelAppViews VistrelAppViewsplugin)
vistrel_test(VistrelSearchFieldDisplayTests
    SOURCES SearchField/tests/SearchFieldViewTests.cpp
    LIBS VistrelAppViews VistrelAppViewsplugin Qt6::Test
    DISPLAY)
target_compile_definitions(VistrelSearchFieldDisplayTests PRIVATE
    VISTREL_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots")
