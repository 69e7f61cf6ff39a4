// The page's side of a network match: NATS's WebSocket client (nats.js, copied beside the page
// from web/node_modules when the page is built), loaded only when a match is wanted. The owner
// makes the room's JetStream stream and hears its guest's keys; a guest or a watcher reads the
// stream from its start with an ordered consumer, and a guest sends its keys. The program's side
// (src/hosts/web/duvo_link.js) queues what comes and gives it to the game.
import { connect, consumerOpts, ErrorCode } from './nats.js';

// The owner's stream holds a whole match, so that a watcher who comes late reads it from the
// start; the server's own limits bound it further.
const StreamLimits = {
  max_msg_size: 1 << 20,  // MaxStreamMessageBytes of the wire
  max_bytes: 64 << 20,
  max_age: 6 * 3600 * 1e9,  // nanoseconds: a match left behind goes after six hours
};
const ReconnectWaitMs = 1000;

const RoleUsers = { owner: 'owner', guest: 'guest', watcher: '' };

// ws://[USER:PASSWORD@]HOST:PORT: the server without its user, and who connects. The page's
// password field stands in for a password that the address does not hold.
function serverOf(address, role, password) {
  let url;
  try {
    url = new URL(address);
  } catch {
    return { error: `not a server address: ${address.replace(/\/\/[^@/]*@/, '//')}` };
  }
  if (url.protocol !== 'ws:' && url.protocol !== 'wss:')
    return { error: `the page reaches a server by ws:// or wss:// only, not ${url.protocol}//` };
  let user = decodeURIComponent(url.username);
  let pass = decodeURIComponent(url.password);
  url.username = '';
  url.password = '';
  if (!user && RoleUsers[role]) {
    user = RoleUsers[role];
    pass = password;
  }
  return { server: url.toString().replace(/\/$/, ''), user, pass };
}

// Why the server could not be reached or refused us, in a few words and never with the password.
function why(error) {
  if (!error) return 'no answer';
  if (error.code === ErrorCode.AuthorizationViolation) return 'the server refused the user or its password';
  if (error.code === ErrorCode.ConnectionRefused) return 'nobody answers there';
  if (error.code === ErrorCode.PermissionsViolation) return 'the server does not allow this';
  return String(error.message || error);
}

const isMissing = (error) => error && /stream not found/i.test(String(error.message));

async function ownRoom(nc, room, events) {
  const jsm = await nc.jetstreamManager();
  const name = `DUVO_${room}`;
  // Adding a stream that is there with the same settings succeeds: a room in use is asked first.
  const taken = await jsm.streams.info(name).then(() => true, (e) => {
    if (isMissing(e)) return false;
    throw e;
  });
  if (taken) throw new Error(`the room ${room} is taken`);
  await jsm.streams.add({ name, subjects: [`duvo.${room}.rec`], ...StreamLimits });
  nc.subscribe(`duvo.${room}.keys`, { callback: (err, msg) => { if (!err) events.message(msg.data); } });
  return (bytes) => nc.publish(`duvo.${room}.rec`, bytes);
}

async function followRoom(nc, room, events) {
  const opts = consumerOpts();
  opts.bindStream(`DUVO_${room}`);
  opts.orderedConsumer();
  opts.deliverAll();
  opts.callback((err, msg) => { if (!err && msg) events.message(msg.data); });
  await nc.jetstream().subscribe(`duvo.${room}.rec`, opts).catch((e) => {
    throw isMissing(e) ? new Error(`there is no match in room ${room}`) : e;
  });
  return (bytes) => nc.publish(`duvo.${room}.keys`, bytes);
}

// events: message(Uint8Array) for what comes, connected(bool) when the connection goes and
// comes back. Resolves to {publish(bytes), close()} once the room is there, or fails with one line.
export async function openMatchLink(address, role, room, password, events) {
  const at = serverOf(address, role, password);
  if (at.error) throw new Error(at.error);
  const options = { servers: at.server, name: `duvo ${role}`, reconnect: true,
                    maxReconnectAttempts: -1, reconnectTimeWait: ReconnectWaitMs };
  if (at.user) Object.assign(options, { user: at.user, pass: at.pass });
  let nc;
  try {
    nc = await connect(options);
  } catch (e) {
    throw new Error(`cannot reach the server ${at.server}: ${why(e)}`);
  }
  let publish;
  try {
    publish = role === 'owner' ? await ownRoom(nc, room, events) : await followRoom(nc, room, events);
  } catch (e) {
    nc.close();
    throw new Error(`${at.server}: ${why(e)}`);
  }
  (async () => {
    for await (const s of nc.status()) {
      if (s.type === 'disconnect') events.connected(false);
      if (s.type === 'reconnect') events.connected(true);
    }
  })();
  // The owner's last messages still go out: drain flushes them before the connection closes.
  return { publish, close: () => (role === 'owner' ? nc.drain() : nc.close()).catch(() => {}) };
}
