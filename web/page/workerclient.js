// The page's one way to the WebAssembly module: requests to worker.js, answered in
// the order they were asked.
import { T, showMessage } from './shared.js';

const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
const waiting = new Map();
let nextId = 1;
worker.onmessage = (event) => {
  const { id, ...result } = event.data;
  const resolve = waiting.get(id);
  waiting.delete(id);
  resolve(result);
};
worker.onerror = (event) => showMessage(T.moduleFailed + (event.message || ''));

export function call(op, args = {}, transfer = []) {
  return new Promise((resolve) => {
    const id = nextId++;
    waiting.set(id, resolve);
    worker.postMessage({ id, op, ...args }, transfer);
  });
}

// A painted picture's pixels back to the worker, which copies the next one into them.
export function giveBack(rgba) {
  worker.postMessage({ op: 'spare', buffer: rgba }, [rgba]);
}

export function callsWaiting() {
  return waiting.size;
}
