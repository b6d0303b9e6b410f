/*
 * Swaps a prepared design in as the window's loaded one, keeping pictures the new file lacks, then
 * announces the change.
 */
#include "app/design_session.h"

#include <utility>

namespace loomgate {

DesignSession::DesignSession(QObject* parent) : QObject(parent) {}

DesignSession::~DesignSession() = default;

void DesignSession::replace(PreparedDesign prepared) {
    OpenedDesign& opened = prepared.opened;
    if (design_) {
        DesignPictures& pictures = opened.pictures;
        // An empty pixel buffer means the new file held no such picture; the old one is moved over
        // here, before design_ is replaced and destroyed below.
        if (pictures.OriginalDownsizedBitmap.pixels.empty())
            pictures.OriginalDownsizedBitmap = std::move(design_->pictures.OriginalDownsizedBitmap);
        if (pictures.GhostBitmap.pixels.empty())
            pictures.GhostBitmap = std::move(design_->pictures.GhostBitmap);
    }
    design_ = std::make_unique<OpenedDesign>(std::move(opened));
    path_ = std::move(prepared.path);
    picture_ = std::move(prepared.picture);
    thumbnail_ = std::move(prepared.thumbnail);
    thumbnailProblem_ = std::move(prepared.thumbnailProblem);
    emit designChanged();
}

}  // namespace loomgate
