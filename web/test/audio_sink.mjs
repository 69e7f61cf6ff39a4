// What the browsers play, heard: a private PulseAudio daemon with one null sink, whose monitor is
// recorded, and the clicks counted in the recording. The daemon has its own folder, socket and
// no configuration but ours, so that it never meets a desktop's sound server; a browser started
// with sink.env plays into it.
//
//   const sink = await startAudioSink();     // null when there is no PulseAudio on this machine
//   const recording = sink.record();          // await recording.ready(); the browser plays ...
//   const samples = await recording.stop();   // Int16Array, SampleRate a second, one channel
//   const onsets = clickOnsets(samples);      // seconds from the recording's start
//   await sink.close();
import { spawn, spawnSync } from 'node:child_process';
import { closeSync, existsSync, mkdtempSync, openSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const SampleRate = 48000;
const SinkName = 'duvo_checks';

const wait = (ms) => new Promise((r) => setTimeout(r, ms));

function hasProgram(name) {
  return spawnSync('sh', ['-c', `command -v ${name}`]).status === 0;
}

// The daemon's own configuration: the null sink and the socket, nothing of the system's
// (-n leaves out default.pa; no module that suspends an idle sink, so the monitor never stops).
function configuration(folder, socket) {
  const file = join(folder, 'duvo.pa');
  writeFileSync(file, [
    `load-module module-null-sink sink_name=${SinkName} rate=${SampleRate} channels=2`,
    `load-module module-native-protocol-unix socket=${socket} auth-anonymous=1`,
    `set-default-sink ${SinkName}`, '',
  ].join('\n'));
  return file;
}

// Whether the daemon answers on its socket within ms.
async function answers(env, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (spawnSync('pactl', ['info'], { env, timeout: 2000 }).status === 0) return true;
    await wait(100);
  }
  return false;
}

// Starts the daemon; { why } instead when it cannot run here.
export async function startAudioSink() {
  for (const program of ['pulseaudio', 'pactl', 'parec']) {
    if (!hasProgram(program)) return { why: `no ${program} on PATH (Debian: pulseaudio, pulseaudio-utils)` };
  }
  const folder = mkdtempSync(join(tmpdir(), 'duvo-sound-'));
  const socket = join(folder, 'native');
  // Its runtime folder, state and home are the temporary folder, so that as root too it neither
  // asks for the system's daemon nor leaves a cookie anywhere else.
  const own = { HOME: folder, XDG_RUNTIME_DIR: folder, XDG_CONFIG_HOME: folder,
                PULSE_RUNTIME_PATH: folder, PULSE_STATE_PATH: folder };
  const env = { ...process.env, ...own };
  const daemon = spawn('pulseaudio', ['-n', '-F', configuration(folder, socket), '--daemonize=no',
                                      '--system=false', '--disallow-exit', '--exit-idle-time=-1',
                                      '--use-pid-file=no', '--log-target=stderr'],
                       { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  daemon.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
  const clientEnv = { PULSE_SERVER: `unix:${socket}` };
  const ready = await answers({ ...process.env, ...clientEnv }, 5000);
  if (!ready || !existsSync(socket)) {
    daemon.kill();
    rmSync(folder, { recursive: true, force: true });
    return { why: `the private PulseAudio daemon did not start: ${log.trim().split('\n').pop()}` };
  }
  return {
    // What a browser's process needs besides its own environment to play into the sink.
    env: clientEnv,
    record: () => record(clientEnv),
    close: async () => {
      await stop(daemon);
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// Ends a program of ours and waits for it.
function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((r) => {
    child.once('exit', r);
    child.kill();
  });
}

// Records the sink's monitor until stop(): the samples, and when (Date.now()) the first of them
// was played (firstAtMs).
function record(clientEnv) {
  const env = { ...process.env, ...clientEnv };
  // Silence played into the sink all along keeps it running, so that the recording has every
  // moment, also those when the browser plays nothing.
  const zeros = openSync('/dev/zero', 'r');
  const keepAlive = spawn('pacat', ['-d', SinkName, '--format=s16le', `--rate=${SampleRate}`, '--channels=1'],
                          { env, stdio: [zeros, 'ignore', 'ignore'] });
  closeSync(zeros);
  const parec = spawn('parec', ['-d', `${SinkName}.monitor`, '--format=s16le', `--rate=${SampleRate}`,
                                '--channels=1', '--latency-msec=20'],
                      { env, stdio: ['ignore', 'pipe', 'ignore'] });
  const chunks = [];
  const recording = { firstAtMs: null };
  // The sink's monitor gives its first samples a moment (up to about 2 s) after the recording
  // began; from then on they come as they are played.
  let began;
  const beginning = new Promise((r) => { began = r; });
  parec.stdout.on('data', (chunk) => {
    if (recording.firstAtMs === null) {
      recording.firstAtMs = Date.now() - (chunk.length / 2 / SampleRate) * 1000;
      began(true);
    }
    chunks.push(chunk);
  });
  // Whether the samples come, within ms.
  recording.ready = (ms = 5000) => Promise.race([beginning, wait(ms).then(() => false)]);
  recording.stop = async () => {
    await Promise.all([parec, keepAlive].map(stop));
    const bytes = Buffer.concat(chunks);
    const samples = new Int16Array(bytes.length >> 1);
    for (let i = 0; i < samples.length; ++i) samples[i] = bytes.readInt16LE(2 * i);
    return samples;
  };
  return recording;
}

// The clicks in a recording: where the sound rises above threshold after at least silenceMs of
// quiet, in seconds from its start. A click is a burst of a millisecond or less, a tone a longer
// one; either is one onset, however often its wave crosses zero.
export function clickOnsets(samples, { threshold = 1000, silenceMs = 5, rate = SampleRate } = {}) {
  const quietNeeded = Math.round((silenceMs / 1000) * rate);
  const onsets = [];
  let quiet = quietNeeded;
  for (let i = 0; i < samples.length; ++i) {
    if (Math.abs(samples[i]) >= threshold) {
      if (quiet >= quietNeeded) onsets.push(i / rate);
      quiet = 0;
    } else {
      quiet++;
    }
  }
  return onsets;
}
