// The end of a dispatch, waited for: the office reports it on a thread of its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include <com/sun/star/frame/DispatchResultEvent.hpp>
#include <com/sun/star/frame/XDispatchResultListener.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ustring.hxx>

namespace tf::test {

class DispatchResultWaiter : public cppu::WeakImplHelper1<css::frame::XDispatchResultListener> {
 public:
  void SAL_CALL dispatchFinished(const css::frame::DispatchResultEvent& event) override {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = event.State;
    rtl::OUString text;
    event.Result >>= text;
    said_ = rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
    done_ = true;
    cv_.notify_all();
  }
  void SAL_CALL disposing(const css::lang::EventObject&) override {}
  // False when nothing was reported within the time.
  bool Wait(std::chrono::seconds limit, sal_Int16& state, std::string& said) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!cv_.wait_for(lock, limit, [&] { return done_; })) return false;
    state = state_;
    said = said_;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  sal_Int16 state_ = 0;
  std::string said_;
};

}  // namespace tf::test
