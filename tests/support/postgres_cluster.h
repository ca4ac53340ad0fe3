// A throwaway PostgreSQL cluster for the tests: made by initdb in a temporary folder and served
// by the postgres program on a free loopback port, as the `postgres` user when the tests run as
// root (the server refuses to run as root). One cluster serves a whole test program, each test
// taking a database of its own; it stops when the program ends, and dies with it if it is
// killed. A cluster that cannot be made or started throws with the reason, so the test fails.
#pragma once

#include "backends/postgres/postgres_connection.h"
#include "support/server_process.h"
#include "support/temporary_directory.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Tessel::Testing {

// Makes a database cluster once, then starts and stops its server process while tests connect over
// TCP. The constructor picks the user, password and port, runs initdb and launches; Launch() forks
// the server and returns only when a connection succeeds. `process_` carries the state between the
// methods: above zero a server is running, otherwise there is none to stop. Folder, password and
// port stay the same across a stop and a start, so URLs given out earlier work again afterwards.
class PostgresCluster {
public:
    // The program's cluster, started by the first test that asks for it.
    static PostgresCluster& Shared() {
        // Made on the first call and destroyed at normal program exit, which stops the server. If
        // the constructor throws, nothing is kept and the next call tries again.
        static PostgresCluster cluster;
        return cluster;
    }

    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;
    ~PostgresCluster() { Stop(); }

    // A new empty database; its postgresql:// URL, password included.
    std::string NewDatabase() {
        // The counter keeps names apart within this cluster: tessel_test_1, then tessel_test_2.
        // Stopping the server does not reset it.
        const std::string name = "tessel_test_" + std::to_string(++databases_);
        Admin("CREATE DATABASE " + name);
        return Url(name);
    }
    std::string Url(const std::string& database) const {
        return "postgresql://" + std::string(USER) + ":" + password_ +
               "@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }
    const std::string& Password() const { return password_; }
    // Runs one statement as the cluster's superuser in `database`; throws when it fails.
    void Admin(const std::string& sql, const std::string& database = "postgres") const {
        // Each call opens a connection of its own. The default database, "postgres", is one that
        // initdb creates, so it is there before any test database.
        std::string error;
        auto connection =
            Platform::Postgres::Connection::Open(Url(database), std::chrono::seconds(5), error);
        if (!connection) {
            throw std::runtime_error("cannot connect to the test cluster: " + error);
        }
        auto result = connection->Run(sql);
        if (result.GetOutcome() != Platform::Postgres::Outcome::Done) {
            throw std::runtime_error(sql + ": " + result.Error());
        }
    }

    // Stops the server as an operator would (a fast shutdown that ends every connection), and
    // starts it again on the same port.
    void Stop() {
        // Lets the destructor follow an explicit Stop(). It also keeps -1 away from kill(), which
        // would take it as every process the caller may signal.
        if (process_ <= 0) {
            return;
        }
        ::kill(process_, SIGINT);
        int status = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // With WNOHANG, waitpid gives 0 while the server is still shutting down, so this polls
        // every 10 ms for up to 20 s. After that the server is killed and waited for, so that no
        // zombie is left.
        while (::waitpid(process_, &status, WNOHANG) != process_) {
            if (std::chrono::steady_clock::now() > giveUp) {
                ::kill(process_, SIGKILL);
                ::waitpid(process_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        process_ = -1;
    }
    void Start() {
        // A second server on the same data folder would be refused, so a running one is left as it
        // is.
        if (process_ <= 0) {
            Launch();
        }
    }

private:
    static constexpr const char* USER = "tessel";

    PostgresCluster() {
        const std::filesystem::path bin = TESSEL_POSTGRES_BIN_DIR;
        initdb_ = bin / "initdb";
        postgres_ = bin / "postgres";
        if (bin.empty() || !std::filesystem::exists(initdb_) ||
            !std::filesystem::exists(postgres_)) {
            throw std::runtime_error("PostgreSQL's server programs (initdb, postgres) are not "
                                     "installed; scripts/setup.sh installs postgresql-15");
        }
        asRoot_ = ::geteuid() == 0;
        if (asRoot_) {
            const passwd* user = ::getpwnam("postgres");
            if (user == nullptr) {
                throw std::runtime_error("the tests run as root, and there is no postgres user "
                                         "to run the test cluster as (postgresql-15 makes it)");
            }
            // The ids are copied out because getpwnam returns storage that later calls may
            // overwrite.
            uid_ = user->pw_uid;
            gid_ = user->pw_gid;
            // initdb and the server run as this user and must be able to write in the folder.
            if (::chown(folder_.Path().c_str(), uid_, gid_) != 0) {
                throw std::runtime_error("cannot give the test cluster's folder to postgres");
            }
        }
        std::random_device random;
        for (int i = 0; i < 24; ++i) {
            // Letters and digits only, so the password can stand in the URL without
            // percent-encoding.
            password_.push_back("abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36]);
        }
        const std::filesystem::path passwordFile = folder_ / "password";
        // The stream is a temporary, closed at the end of this statement, so the password is on
        // file before initdb reads it.
        std::ofstream(passwordFile) << password_ << "\n";
        if (asRoot_ && ::chown(passwordFile.c_str(), uid_, gid_) != 0) {
            throw std::runtime_error("cannot give the password file to postgres");
        }
        // initdb refuses to run as root, hence runuser. Its error output is joined to the normal
        // output so that the exception below can quote it.
        const std::string command = std::string(asRoot_ ? "runuser -u postgres -- " : "") +
                                    initdb_.string() + " -D " + (folder_ / "data").string() +
                                    " -U " + USER +
                                    " --auth=scram-sha-256 --pwfile=" + passwordFile.string() +
                                    " -E UTF8 --locale=C --no-sync --no-instructions 2>&1";
        const CommandRun made = RunCommand(command);
        // Removed before the exit code is looked at, so the password file goes whether or not
        // initdb succeeded.
        std::filesystem::remove(passwordFile);
        if (made.exitCode != 0) {
            throw std::runtime_error("initdb could not make the test cluster: " + made.out);
        }
        port_ = FreePort();
        Launch();
    }

    static std::uint16_t FreePort() {
        // The port in the zeroed address is 0, which asks the system to choose a free one;
        // getsockname then reads the choice back. The socket is closed so that the server can bind
        // that port.
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("cannot find a free loopback port for the test cluster");
        }
        ::close(probe);
        return ntohs(address.sin_port);
    }

    void Launch() {
        const std::string data = (folder_ / "data").string();
        const std::string log = (folder_ / "server.log").string();
        const std::string port = std::to_string(port_);
        // The empty socket directory setting turns Unix sockets off, leaving loopback TCP. Turning
        // off fsync and full page writes trades survival of a system crash for speed, which a
        // throwaway cluster can afford.
        std::vector<std::string> arguments{postgres_.string(),
                                           "-D",
                                           data,
                                           "-p",
                                           port,
                                           "-c",
                                           "listen_addresses=127.0.0.1",
                                           "-c",
                                           "unix_socket_directories=",
                                           "-c",
                                           "fsync=off",
                                           "-c",
                                           "full_page_writes=off",
                                           "-c",
                                           "shared_buffers=16MB",
                                           "-c",
                                           "max_connections=200"};
        // These pointers lead into the strings of `arguments`, which must not change or go away
        // before exec. The list is built before the fork because the child should not allocate
        // memory.
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        // Taken before the fork, so the child has the right id to compare with.
        const pid_t parent = ::getpid();
        process_ = ::fork();
        if (process_ < 0) {
            throw std::runtime_error("cannot start the test cluster's server");
        }
        // In the child, root is given up in this order because after setuid it could no longer
        // change its groups. The death signal is set after that, since a change of user id clears
        // it.
        if (process_ == 0) {
            // Only system calls from here to exec: the parent may have other threads.
            if (asRoot_ &&
                (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0)) {
                ::_exit(126);
            }
            // The server goes down with the test program, however that ends.
            ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
            // If the parent died before prctl took effect, no signal would come. The changed
            // parent id shows that case.
            if (::getppid() != parent) {
                ::_exit(1);
            }
            // Opened after the change of user, so the file belongs to the server's user. Appending
            // keeps the output of earlier starts.
            const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (output >= 0) {
                ::dup2(output, STDOUT_FILENO);
                ::dup2(output, STDERR_FILENO);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string error;
        for (;;) {
            // A successful connection is the sign of readiness; it is closed again at once.
            if (Platform::Postgres::Connection::Open(Url("postgres"), std::chrono::seconds(2),
                                                     error)) {
                return;
            }
            int status = 0;
            // Noticing an early exit saves waiting out the 30 s, for instance when the port is
            // taken.
            const bool ended = ::waitpid(process_, &status, WNOHANG) == process_;
            if (ended || std::chrono::steady_clock::now() > giveUp) {
                if (!ended) {
                    ::kill(process_, SIGKILL);
                    ::waitpid(process_, &status, 0);
                }
                // The process has been reaped by now, so its id must not be signalled again. The
                // killing is done here because a constructor that throws never reaches the
                // destructor.
                process_ = -1;
                std::ifstream said(log);
                const std::string text{std::istreambuf_iterator<char>(said),
                                       std::istreambuf_iterator<char>()};
                throw std::runtime_error("the test cluster's server did not start (" + error +
                                         "): " + text);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Destroyed after the destructor's body has run, so the server has stopped before its folder
    // object goes.
    TemporaryDirectory folder_;
    std::filesystem::path initdb_;
    std::filesystem::path postgres_;
    bool asRoot_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::string password_;
    std::uint16_t port_ = 0;
    pid_t process_ = -1;
    int databases_ = 0;
};

} // namespace Tessel::Testing
