#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>

// Runs work on pool and hands its result to the future: what
// QtConcurrent::run does, with QtCore alone, which every Qt build has.
template<class T, class Work> QFuture<T> RunOnPool(QThreadPool &pool, Work work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)] {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}
