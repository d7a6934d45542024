// The page's calls to /teacher/api/. Every change carries the session's CSRF token.
let csrf = '';

export class ApiError extends Error {
  constructor(status, type, message) {
    super(message);
    this.status = status;
    this.type = type;
  }
}

export function setCsrf(token) {
  csrf = token || '';
}

async function call(method, path, body) {
  const options = {method, headers: {}, credentials: 'same-origin'};
  if (method !== 'GET') {
    options.headers['Content-Type'] = 'application/json';
    options.headers['X-CSRF-Token'] = csrf;
    options.body = JSON.stringify(body || {});
  }
  const response = await fetch('api/' + path, options);
  let reply = null;
  try {
    reply = await response.json();
  } catch {
    reply = null;
  }
  if (!response.ok) {
    const error = (reply && reply.error) || {};
    throw new ApiError(response.status, error.type || 'internal', error.message || '');
  }
  return reply;
}

export const get = (path) => call('GET', path);
export const post = (path, body) => call('POST', path, body);

// A query string of the filled-in fields.
export function query(fields) {
  const params = new URLSearchParams();
  for (const [name, value] of Object.entries(fields)) if (value) params.set(name, value);
  const text = params.toString();
  return text ? '?' + text : '';
}
