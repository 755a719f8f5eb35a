#pragma once
// The source-handling stage of the grid's table: it listens to the source model and tells its
// handler what happened, in the terms the stages follow: a reset (columns that come or go count
// as one), rows inserted, removed, moved or changed (as one SourceEdit each, with a notice
// before), a new order of all rows, new captions, or the source gone.
#include "SourceEdit.h"

#include <QList>
#include <QMetaObject>

class QAbstractItemModel;
class QObject;

namespace wik::grid {

class SourceWatch {
public:
    class Handler {
    public:
        virtual void sourceAboutToBeReset() = 0;
        virtual void sourceReset() = 0;
        virtual void sourceRowsAboutToBeEdited() = 0;
        virtual void sourceRowsEdited(const SourceEdit &edit) = 0;
        virtual void sourceLayoutAboutToBeChanged() = 0;
        virtual void sourceLayoutChanged() = 0;
        virtual void sourceHeaderChanged() = 0;
        virtual void sourceDestroyed() = 0;

    protected:
        ~Handler() = default;
    };

    // Listens to a source (null: to none) for a handler living as long as `context`.
    void watch(QAbstractItemModel *source, QObject *context, Handler &handler);
    void stop();

private:
    QList<QMetaObject::Connection> connections_;
};

} // namespace wik::grid
