-- Operator texts of the plant for the Oracle errors a shop-floor screen can meet;
-- kelmo.pkg_erro.mensagem_erro shows them instead of the server's wording.
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-00001', 'Registro já cadastrado: já existe um registro com esta chave.');
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-00054', 'Registro em uso por outro usuário. Tente novamente em instantes.');
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-00942', 'Tabela ou visão inexistente no banco de dados. Comunique o suporte.');
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01017', 'Usuário ou senha inválidos.');
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01031', 'Usuário sem permissão para esta operação.');
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01400', 'Um campo obrigatório não foi preenchido.');
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01403', 'Nenhum registro encontrado.');
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01722', 'Número inválido.');
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01924', 'Papel do banco de dados não concedido ou inexistente.');
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-01979', 'Senha do papel do banco de dados inválida. Verifique a instalação.');
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-02291', 'Registro relacionado não encontrado.');
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-02292', 'O registro não pode ser excluído: existem registros que dependem dele.');
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-03113', 'A conexão com o banco de dados foi perdida. A próxima leitura conecta de novo sozinha; se o erro continuar, comunique o suporte.');
INSERT INTO KELMO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-03114', 'Sem conexão com o banco de dados. A próxima leitura tenta conectar de novo sozinha; se o erro continuar, comunique o suporte.');
