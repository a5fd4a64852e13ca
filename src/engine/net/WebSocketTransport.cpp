#include "engine/net/WebSocketTransport.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "engine/net/WebSocketConnection.h"

namespace engine {

struct WebSocketTransport::State {
  boost::asio::io_context io;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{io.get_executor()};
  std::shared_ptr<WebSocketConnection> current;  // the I/O thread's alone
};

WebSocketTransport::WebSocketTransport() : state_(std::make_shared<State>()) {
  thread_ = std::thread([state = state_] { state->io.run(); });
}

WebSocketTransport::~WebSocketTransport() {
  boost::asio::post(state_->io, [state = state_] {
    if (state->current) {
      state->current->Abandon();
      state->current.reset();
    }
    state->work.reset();
    state->io.stop();
  });
  thread_.join();
}

void WebSocketTransport::Open(const RoomUrl& url, std::shared_ptr<Sink> sink) {
  boost::asio::post(state_->io, [state = state_, url, sink = std::move(sink)]() mutable {
    if (state->current) {
      state->current->Close();
    }
    state->current = std::make_shared<WebSocketConnection>(state->io, url, std::move(sink));
    state->current->Start();
  });
}

void WebSocketTransport::Send(protocol::Bytes frame) {
  boost::asio::post(state_->io, [state = state_, frame = std::move(frame)]() mutable {
    if (state->current) {
      state->current->Send(std::move(frame));
    }
  });
}

void WebSocketTransport::Close() {
  boost::asio::post(state_->io, [state = state_] {
    if (state->current) {
      state->current->Close();
    }
  });
}

}  // namespace engine
