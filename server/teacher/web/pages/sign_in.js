// The sign-in form.
import {post, setCsrf} from '../api.js';
import {h} from '../dom.js';
import {errorText, t} from '../i18n.js';

export function showSignIn(view, signedIn) {
  const message = h('p', {class: 'notice error', role: 'alert', hidden: true});
  const account = h('input', {id: 'account', name: 'account', autocomplete: 'username', required: true});
  const password = h('input', {id: 'password', name: 'password', type: 'password',
                               autocomplete: 'current-password', required: true});
  const form = h('form', {class: 'card narrow', onsubmit: async (event) => {
    event.preventDefault();
    message.hidden = true;
    try {
      const reply = await post('sign-in', {account: account.value, password: password.value});
      setCsrf(reply.csrf);
      await signedIn();
    } catch (error) {
      message.textContent = errorText(error);
      message.hidden = false;
      password.select();
    }
  }},
  h('h1', {}, t('sign_in.title')),
  message,
  h('label', {for: 'account'}, t('sign_in.account')), account,
  h('label', {for: 'password'}, t('sign_in.password')), password,
  h('button', {type: 'submit', id: 'sign-in'}, t('sign_in.submit')));
  view.replaceChildren(form);
  account.focus();
}
