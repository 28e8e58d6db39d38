# Card promotion: the card under the pointer drawn again above its scroll view. The coordinator and the
# diagnostics are plain C++; the host, its layer, the tracking item and the exclusion registry are Qt Quick.
target_include_directories(VistrelUI PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_sources(VistrelUI PRIVATE
    CardPromotionOverlay/CardPromotion.cpp CardPromotionOverlay/CardPromotion.h
    CardPromotionOverlay/CardPromotionCoordinator.cpp CardPromotionOverlay/CardPromotionCoordinator.h
    CardPromotionOverlay/CardPromotionCoordinatorSnapshot.h
    CardPromotionOverlay/CardPromotionFrameOverlay.cpp CardPromotionOverlay/CardPromotionFrameOverlay.h
    CardPromotionOverlay/CardPromotionDiagnostics.cpp CardPromotionOverlay/CardPromotionDiagnostics.h
    CardPromotionOverlay/CardPromotionHost.cpp CardPromotionOverlay/CardPromotionHost.h
    CardPromotionOverlay/CardPromotionHostLayer.cpp CardPromotionOverlay/CardPromotionHostLayer.h
    CardPromotionOverlay/CardPromotionHostLayerModel.cpp CardPromotionOverlay/CardPromotionHostLayerModel.h
    CardPromotionOverlay/CardPromotionInteractionExclusionRegistry.cpp
    CardPromotionOverlay/CardPromotionInteractionExclusionRegistry.h
    CardPromotionOverlay/CardPromotionKey.h
    CardPromotionOverlay/CardPromotionRenderSignature.cpp CardPromotionOverlay/CardPromotionRenderSignature.h
    CardPromotionOverlay/CardPromotionTrackingView.cpp CardPromotionOverlay/CardPromotionTrackingView.h
    CardPromotionOverlay/CardPromotionUnifiedRenderedLayer.cpp
    CardPromotionOverlay/CardPromotionUnifiedRenderedLayer.h)
