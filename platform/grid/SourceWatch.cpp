/*
 * Turns the source model's signals into calls on a handler, in the terms of SourceWatch::Handler.
 * watch() drops any earlier connections, then connects each signal with `context` as the receiver,
 * so Qt drops a connection when `context` is destroyed. Row signals send a notice before the
 * change and one SourceEdit after it. Column signals are passed on as a reset. The connections are
 * kept in connections_ so that stop() can undo them.
 */
#include "SourceWatch.h"

#include <QAbstractItemModel>

namespace wik::grid {

void SourceWatch::stop() {
    for (const auto &c : connections_)
        QObject::disconnect(c);
    connections_.clear();
}

void SourceWatch::watch(QAbstractItemModel *m, QObject *context, Handler &handler) {
    // Without this, a second watch() would leave the old source connected, and the handler would
    // hear from both.
    stop();
    if (!m)
        return;
    // The lambdas capture the handler's address, not a copy, so the handler must live as long as
    // `context`.
    Handler *h = &handler;
    auto &c = connections_;
    c << QObject::connect(m, &QAbstractItemModel::modelAboutToBeReset, context, [h] { h->sourceAboutToBeReset(); });
    c << QObject::connect(m, &QAbstractItemModel::modelReset, context, [h] { h->sourceReset(); });
    // Rows that come, go, move or change are followed row by row.
    c << QObject::connect(m, &QAbstractItemModel::rowsAboutToBeInserted, context,
                          [h] { h->sourceRowsAboutToBeEdited(); });
    c << QObject::connect(m, &QAbstractItemModel::rowsInserted, context,
                          [h](const QModelIndex &, int first, int last) {
                              // Only the row range goes into the edit; the parent index is not
                              // read.
                              h->sourceRowsEdited({SourceEdit::Insert, first, last});
                          });
    c << QObject::connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, context,
                          [h] { h->sourceRowsAboutToBeEdited(); });
    c << QObject::connect(m, &QAbstractItemModel::rowsRemoved, context,
                          [h](const QModelIndex &, int first, int last) {
                              h->sourceRowsEdited({SourceEdit::Remove, first, last});
                          });
    c << QObject::connect(m, &QAbstractItemModel::rowsAboutToBeMoved, context,
                          [h] { h->sourceRowsAboutToBeEdited(); });
    c << QObject::connect(m, &QAbstractItemModel::rowsMoved, context,
                          [h](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                              h->sourceRowsEdited({SourceEdit::Move, first, last, destination});
                          });
    // dataChanged has no notice before it, so both calls are made here, one after the other. Only
    // the rows of the range are used; its columns are not.
    c << QObject::connect(m, &QAbstractItemModel::dataChanged, context,
                          [h](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                              if (!topLeft.isValid() || !bottomRight.isValid())
                                  return;
                              h->sourceRowsAboutToBeEdited();
                              h->sourceRowsEdited({SourceEdit::Change, topLeft.row(), bottomRight.row()});
                          });
    c << QObject::connect(m, &QAbstractItemModel::layoutAboutToBeChanged, context,
                          [h] { h->sourceLayoutAboutToBeChanged(); });
    c << QObject::connect(m, &QAbstractItemModel::layoutChanged, context, [h] { h->sourceLayoutChanged(); });
    // A change of the columns re-reads the rows as a reset would.
    c << QObject::connect(m, &QAbstractItemModel::columnsAboutToBeInserted, context,
                          [h] { h->sourceAboutToBeReset(); });
    c << QObject::connect(m, &QAbstractItemModel::columnsInserted, context, [h] { h->sourceReset(); });
    c << QObject::connect(m, &QAbstractItemModel::columnsAboutToBeRemoved, context,
                          [h] { h->sourceAboutToBeReset(); });
    c << QObject::connect(m, &QAbstractItemModel::columnsRemoved, context, [h] { h->sourceReset(); });
    c << QObject::connect(m, &QAbstractItemModel::headerDataChanged, context, [h] { h->sourceHeaderChanged(); });
    // The list is emptied without disconnecting, since the source is already gone; a later stop()
    // then has nothing to undo.
    c << QObject::connect(m, &QObject::destroyed, context, [this, h] {
        connections_.clear();
        h->sourceDestroyed();
    });
}

} // namespace wik::grid
