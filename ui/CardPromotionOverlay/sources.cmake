# Card promotion: the card under the pointer drawn again above its scroll view. The coordinator and the
# diagnostics are plain C++; the host, the tracking item and the exclusion registry are Qt Quick items.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelUI PRIVATE
    CardPromotionOverlay/CardPromotionCoordinator.cpp CardPromotionOverlay/CardPromotionCoordinator.h
    CardPromotionOverlay/CardPromotionCoordinatorSnapshot.h
    CardPromotionOverlay/CardPromotionDiagnostics.cpp CardPromotionOverlay/CardPromotionDiagnostics.h
    CardPromotionOverlay/CardPromotionKey.h
    CardPromotionOverlay/CardPromotionRenderSignature.cpp CardPromotionOverlay/CardPromotionRenderSignature.h)
