#pragma once
// The few socket calls of the loopback test servers, over POSIX sockets or Winsock. A socket is
// held as an int on both: Winsock's handles are small numbers in practice.
#include <cstddef>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace resttest::net {

#ifdef _WIN32
inline int openStream() {
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    return s == INVALID_SOCKET ? -1 : int(s);
}
inline bool bindAndListen(int fd, sockaddr_in &addr) {
    return ::bind(SOCKET(fd), reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 && ::listen(SOCKET(fd), 64) == 0;
}
inline void boundAddress(int fd, sockaddr_in &addr) {
    int len = sizeof addr;
    ::getsockname(SOCKET(fd), reinterpret_cast<sockaddr *>(&addr), &len);
}
inline void closeSocket(int fd) { ::closesocket(SOCKET(fd)); }
inline int waitReadable(int fd, int ms) {
    WSAPOLLFD p{SOCKET(fd), POLLIN, 0};
    return ::WSAPoll(&p, 1, ms);
}
inline long receive(int fd, char *buf, std::size_t n) { return ::recv(SOCKET(fd), buf, int(n), 0); }
inline long sendSome(int fd, const char *buf, std::size_t n) { return ::send(SOCKET(fd), buf, int(n), 0); }
inline void endWriting(int fd) { ::shutdown(SOCKET(fd), SD_SEND); }
inline int acceptOne(int fd) {
    const SOCKET s = ::accept(SOCKET(fd), nullptr, nullptr);
    return s == INVALID_SOCKET ? -1 : int(s);
}
#else
inline int openStream() { return ::socket(AF_INET, SOCK_STREAM, 0); }
inline bool bindAndListen(int fd, sockaddr_in &addr) {
    return ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 && ::listen(fd, 64) == 0;
}
inline void boundAddress(int fd, sockaddr_in &addr) {
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
}
inline void closeSocket(int fd) { ::close(fd); }
inline int waitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms);
}
inline long receive(int fd, char *buf, std::size_t n) { return ::read(fd, buf, n); }
// MSG_NOSIGNAL: a peer that has gone makes the send fail, not the test program end.
inline long sendSome(int fd, const char *buf, std::size_t n) { return ::send(fd, buf, n, MSG_NOSIGNAL); }
inline void endWriting(int fd) { ::shutdown(fd, SHUT_WR); }
inline int acceptOne(int fd) { return ::accept(fd, nullptr, nullptr); }
#endif

} // namespace resttest::net
