// The load of tessel_rooms_bench in Node, so that one driver measures two room servers alike: N
// rooms of two clients, in each the owner of the board sending a move every 2 s and handing the
// board over, the other replying in its turn. The round trip of a move runs from its send to the
// sender's own copy of the hand-over. Against tessel-server the clients speak its room frames;
// against the relay server (relay_server.js) they use that server's own client library, and its
// room passes each message to every client.
//
// usage: node rooms_load.js tessel|relay PORT SERVER_PID ROOMS [SECONDS]
// Prints one JSON line: rooms, clients ready, failures, moves, p50 and p99 round trip (us),
// the server's CPU time per move (us).
"use strict";
const { fork } = require("child_process");
const fs = require("fs");

const WORKERS = 4;
const MOVE_INTERVAL_MS = 2000;

function cpuSeconds(pid) {
    const text = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
    return (Number(fields[11]) + Number(fields[12])) / 100; // utime + stime, in ticks of 1/100 s
}

function percentile(sorted, share) {
    return sorted.length ? sorted[Math.floor(share * (sorted.length - 1))] : 0;
}

// One client's incoming frames, waited for in order.
class Inbox {
    constructor() {
        this.frames = [];
        this.waiter = null;
    }
    push(frame) {
        if (this.waiter && this.waiter.accepts(frame)) {
            const waiter = this.waiter;
            this.waiter = null;
            waiter.resolve(frame);
        } else if (!this.waiter) {
            this.frames.push(frame);
        }
    }
    // The first frame that `accepts` takes; the frames before it are dropped.
    next(accepts) {
        while (this.frames.length) {
            const frame = this.frames.shift();
            if (accepts(frame)) {
                return Promise.resolve(frame);
            }
        }
        return new Promise((resolve) => (this.waiter = { accepts, resolve }));
    }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A player of tessel-server's rooms.
async function tesselPlayer(port, room, isCreator) {
    const WebSocket = require("ws");
    const socket = new WebSocket(`ws://127.0.0.1:${port}/rooms`, { perMessageDeflate: false });
    const inbox = new Inbox();
    socket.on("message", (data) => inbox.push(data.toString()));
    await new Promise((resolve, reject) => {
        socket.once("open", resolve);
        socket.once("error", reject);
    });
    const has = (part) => (frame) => frame.includes(part);
    socket.send(JSON.stringify({ t: "connect", nick: "p" }));
    await inbox.next(has('"connected"'));
    const name = `room-${room}`;
    if (isCreator) {
        socket.send(JSON.stringify({
            t: "create", name, options: { maxPlayers: 2, visible: false, playerTtl: 30000 } }));
        await inbox.next(has('"joined"'));
        socket.send(JSON.stringify({ t: "instantiate", object: 1, template: "GameBoard", at: [0, 0, 0] }));
        await inbox.next(has('"entered"'));
    } else {
        for (;;) {
            socket.send(JSON.stringify({ t: "join", name }));
            const answer = await inbox.next(has('"t":"'));
            if (answer.includes('"joined"')) {
                break;
            }
            await sleep(50);
        }
    }
    const me = isCreator ? 1 : 2;
    const move = JSON.stringify({ t: "message", object: 1, name: "PerformNormalMove", args: [10, 11] });
    const handOver = JSON.stringify({ t: "transfer", object: 1, to: 3 - me });
    return {
        isOwnerFirst: isCreator,
        send() {
            socket.send(move);
            socket.send(handOver);
        },
        ownHandOver: () => inbox.next(has('"owner"')),
        async turnComes() {
            for (;;) {
                const frame = await inbox.next(has('"owner"'));
                if (frame.includes(`"owner":{"actor":${me}`)) {
                    return;
                }
            }
        },
        close: () => socket.terminate(),
    };
}

// A player of the relay server, through that server's own client library.
async function relayPlayer(port, room, isCreator, roomIds) {
    const { Client } = require("colyseus.js");
    const client = new Client(`ws://127.0.0.1:${port}`);
    let joined;
    if (isCreator) {
        joined = await client.create("relay");
        roomIds.get(room).resolve(joined.roomId);
    } else {
        joined = await client.joinById(await roomIds.get(room).promise);
    }
    const inbox = new Inbox();
    joined.onMessage("*", (type, message) => inbox.push({ type, message }));
    const me = isCreator ? 1 : 2;
    const isHandOver = (frame) => frame.type === "transfer";
    return {
        isOwnerFirst: isCreator,
        send() {
            joined.send("move", { name: "PerformNormalMove", args: [10, 11] });
            joined.send("transfer", { to: 3 - me });
        },
        ownHandOver: () => inbox.next(isHandOver),
        async turnComes() {
            for (;;) {
                const frame = await inbox.next(isHandOver);
                if (frame.message.to === me) {
                    return;
                }
            }
        },
        close: () => joined.leave(false).catch(() => {}),
    };
}

async function play(player, room, start, stop, load) {
    const now = () => Number(process.hrtime.bigint()) / 1000; // microseconds
    let myTurn = player.isOwnerFirst;
    let due = start + ((room * 7919) % MOVE_INTERVAL_MS);
    while (Date.now() < stop) {
        if (!myTurn) {
            await player.turnComes();
            myTurn = true;
            due = Date.now() + MOVE_INTERVAL_MS;
            continue;
        }
        await sleep(Math.max(0, due - Date.now()));
        const sent = now();
        const measured = Date.now() >= start;
        player.send();
        await player.ownHandOver();
        if (measured) {
            load.roundTrips.push(now() - sent);
        }
        myTurn = false;
    }
}

async function worker() {
    const [kind, port, rooms, index, workers] = process.argv.slice(3).map((v, i) => (i ? Number(v) : v));
    const load = { roundTrips: [], failures: 0, ready: 0 };
    const roomIds = new Map();
    const players = [];
    const mine = [];
    for (let room = index; room < rooms; room += workers) {
        mine.push(room);
    }
    // Rooms are opened a few at a time, so that the servers' accept queues do not overflow.
    const OPENING = 50;
    for (let i = 0; i < mine.length; i += OPENING) {
        await Promise.all(mine.slice(i, i + OPENING).map(async (room) => {
            let resolve;
            const promise = new Promise((r) => (resolve = r));
            roomIds.set(room, { promise, resolve });
            // The two players come together: the creator's set-up ends when the other enters.
            await Promise.all([true, false].map(async (isCreator) => {
                try {
                    const player = kind === "tessel"
                        ? await tesselPlayer(port, room, isCreator)
                        : await relayPlayer(port, room, isCreator, roomIds);
                    players.push({ player, room });
                    ++load.ready;
                } catch (error) {
                    ++load.failures;
                    if (isCreator) {
                        resolve(null);
                    }
                }
            }));
        }));
    }
    process.send({ ready: load.ready });
    const { start, stop } = await new Promise((resolve) => process.once("message", resolve));
    await Promise.all(players.map(async ({ player, room }) => {
        try {
            await Promise.race([play(player, room, start, stop, load), sleep(stop - Date.now() + 3000)]);
        } catch (error) {
            ++load.failures;
        }
    }));
    process.send({ roundTrips: load.roundTrips, failures: load.failures, ready: load.ready });
    for (const { player } of players) {
        player.close();
    }
    setTimeout(() => process.exit(0), 200);
}

async function main() {
    const [kind, port, pid, rooms, seconds] = process.argv.slice(2);
    const measuredMs = Number(seconds || 12) * 1000;
    const children = [];
    for (let index = 0; index < WORKERS; ++index) {
        children.push(fork(__filename, ["worker", kind, port, rooms, index, WORKERS]));
    }
    const readies = await Promise.all(children.map((child) => new Promise((r) => child.once("message", r))));
    const start = Date.now() + 1000;
    const stop = start + measuredMs;
    const results = children.map((child) => new Promise((r) => child.once("message", r)));
    for (const child of children) {
        child.send({ start, stop });
    }
    await sleep(start - Date.now());
    const cpuAtStart = cpuSeconds(pid);
    await sleep(stop - Date.now());
    const cpuAtStop = cpuSeconds(pid);
    const parts = await Promise.all(results);
    const roundTrips = parts.flatMap((part) => part.roundTrips).sort((a, b) => a - b);
    const moves = roundTrips.length;
    console.log(JSON.stringify({
        server: kind,
        rooms: Number(rooms),
        ready: readies.reduce((sum, part) => sum + part.ready, 0),
        failed: parts.reduce((sum, part) => sum + part.failures, 0),
        moves,
        p50: percentile(roundTrips, 0.5),
        p99: percentile(roundTrips, 0.99),
        cpuPerMove: moves ? ((cpuAtStop - cpuAtStart) * 1e6) / moves : 0,
    }));
}

if (process.argv[2] === "worker") {
    worker();
} else {
    main();
}
